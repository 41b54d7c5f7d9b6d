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

// How many presses of a key: one type for every list, queue and walker of keys, wide
// enough for a list's repeats joined (Down*4294967295,Down).
using KeyCount = uint64_t;

// One item of a key list, or a run of keys: a key and how many times it is pressed.
struct KeyItem {
  KeyEvent key;
  KeyCount count = 1;
  friend bool operator==(const KeyItem&, const KeyItem&) = default;
};

// ITEM or ITEM*N: N is the digits after the last `*` (so a lone `*` is the character),
// at most 2^32 - 1.
struct RepeatedItem {
  std::string_view item;
  KeyCount count = 1;
};
RepeatedItem split_repeat(std::string_view item);

// A key name, one printable character, or 0xSSCC. A character beyond ASCII, in UTF-8, is
// typed as its byte in `page`, the book's code page, with no scan code, as a PC's keyboard
// driver for its language types it; one the page lacks is no key.
std::optional<KeyEvent> key_of_item(std::string_view item, CodePage page);

}  // namespace quire
