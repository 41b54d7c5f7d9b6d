// PC keystrokes by name: the table every console shares, so that a key typed in a
// terminal, the same key named in --keys, in the DOS program's QUIRE_KEYS or in the web
// page's #keys give the same KeyEvent. Freestanding: the PC and the browser read key
// lists with it too.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "screen/code_page.h"
#include "screen/console.h"

namespace quire {

// A key name (any case): Esc, Enter, Up, KP8, F1, Ctrl+Left, Ctrl+X, Alt+X, ...
std::optional<KeyEvent> key_by_name(std::string_view name);

// A printable ASCII character as typed on a US keyboard: its key's scan code and its code.
std::optional<KeyEvent> key_for_char(char c);

// The scan code of a letter's key (a-z, either case).
uint8_t letter_scan(char letter);

// One item of a key list: a key and how many times it is pressed.
struct KeyItem {
  KeyEvent key;
  uint32_t count = 1;
};

// ITEM or ITEM*N: N is the digits after the last `*` (so a lone `*` is the character).
struct RepeatedItem {
  std::string_view item;
  uint32_t count = 1;
};
RepeatedItem split_repeat(std::string_view item);

// A key name, one printable character, or 0xSSCC. A character beyond ASCII, in UTF-8, is
// typed as its byte in `page`, the book's code page, with no scan code, as a PC's keyboard
// driver for its language types it; one the page lacks is no key.
std::optional<KeyEvent> key_of_item(std::string_view item, CodePage page);

// A key list: items separated by commas; an empty list has none. Hands each item to
// `take` in order, after every item has been read, so that a list with an unknown item
// types nothing; returns that item.
template <class Take>
std::optional<std::string_view> read_key_list(std::string_view list, CodePage page, Take&& take) {
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t start = 0; !list.empty() && start <= list.size();) {
      size_t comma = list.find(',', start);
      std::string_view item = list.substr(start, comma == list.npos ? list.npos : comma - start);
      RepeatedItem repeated = split_repeat(item);
      std::optional<KeyEvent> key = key_of_item(repeated.item, page);
      if (!key) return repeated.item;
      if (pass == 1) take(KeyItem{*key, repeated.count});
      if (comma == list.npos) break;
      start = comma + 1;
    }
  }
  return std::nullopt;
}

}  // namespace quire
