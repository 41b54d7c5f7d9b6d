// The PC keys by name, and the --keys list grammar: one table and one reader of lists
// for the terminal, the scripted console and the web page's module. No heap, no hosted
// library, so the page's WebAssembly reads a list exactly as quire does.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "screen/console.h"

namespace quire {

struct KeyRun {
  KeyEvent key;
  uint64_t count = 1;
  friend bool operator==(const KeyRun&, const KeyRun&) = default;
};

// A key name (any case): Esc, Enter, Up, KP8, F1, Ctrl+Left, Ctrl+X, Alt+X, ...
std::optional<KeyEvent> key_by_name(std::string_view name);

// A printable ASCII character as typed on a US keyboard: its key's scan code and its code.
std::optional<KeyEvent> key_for_char(char c);

// The scan code of a letter's key (a-z, either case).
uint8_t letter_scan(char letter);

// One item of a list: a single printable character, 0xSSCC, or a key name.
std::optional<KeyEvent> key_item(std::string_view item);

// One item with its repeat split off: ITEM*N is N presses of ITEM when N is all digits
// after the last '*' (and fits 32 bits); otherwise the item is taken whole.
struct ListItem {
  std::string_view item;
  unsigned repeat = 1;
};
ListItem split_repeat(std::string_view item);

// Reads a list, items separated by commas, giving each run to `take` in order. Returns
// the first item that names no key (nothing more is taken then), or nullopt.
template <class Take>
std::optional<std::string_view> read_key_list(std::string_view list, Take&& take) {
  if (list.empty()) return std::nullopt;
  size_t start = 0;
  while (true) {
    size_t comma = list.find(',', start);
    ListItem item = split_repeat(list.substr(start, comma == list.npos ? list.npos : comma - start));
    std::optional<KeyEvent> key = key_item(item.item);
    if (!key) return item.item;
    take(KeyRun{*key, item.repeat});
    if (comma == list.npos) return std::nullopt;
    start = comma + 1;
  }
}

}  // namespace quire
