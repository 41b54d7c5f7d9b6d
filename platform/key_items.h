// PC keystrokes by name and one item of a key list, freestanding: the table and the
// grammar that the terminal's decoder, quire's --keys and the DOS program's QUIRE_KEYS
// share, so that a key named anywhere gives the same KeyEvent.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "screen/console.h"

namespace quire {

// A key name (any case): Esc, Enter, Up, KP8, F1, Ctrl+Left, Ctrl+X, Alt+X, ...
std::optional<KeyEvent> key_by_name(std::string_view name);

// A printable ASCII character as typed on a US keyboard: its key's scan code and its code.
std::optional<KeyEvent> key_for_char(char c);

// The scan code of a letter's key (a-z, either case).
uint8_t letter_scan(char letter);

// One item of a key list: a key and how many times it is typed (ITEM*N).
struct KeyItem {
  KeyEvent key;
  uint32_t count = 1;
};

// An item's key as written and its repeat: ITEM*N when N, the digits after the last '*',
// are a count; otherwise the whole item and 1.
struct ItemParts {
  std::string_view key;
  uint32_t count = 1;
};
ItemParts split_repeat(std::string_view item);

// An item as written between commas: a key name, one printable character or 0xSSCC,
// with an optional *N (N the digits after the last '*'). Nothing when it names no key.
std::optional<KeyItem> parse_key_item(std::string_view item);

// Walks a key list's items, separated by commas; an empty list has none.
class KeyListItems {
 public:
  explicit KeyListItems(std::string_view list) : rest_(list), done_(list.empty()) {}
  // The next item as written, or nothing when the list is done.
  std::optional<std::string_view> next();

 private:
  std::string_view rest_;
  bool done_;
};

}  // namespace quire
