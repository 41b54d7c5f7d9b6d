// PC keystrokes by name: the table both consoles share, so that a key typed in a
// terminal and the same key named in --keys give the same KeyEvent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_script.h"
#include "screen/console.h"

namespace quire {

// A key name (any case): Esc, Enter, Up, KP8, F1, Ctrl+Left, Ctrl+X, Alt+X, ...
std::optional<KeyEvent> key_by_name(std::string_view name);

// A printable ASCII character as typed on a US keyboard: its key's scan code and its code.
std::optional<KeyEvent> key_for_char(char c);

// The scan code of a letter's key (a-z, either case).
uint8_t letter_scan(char letter);

struct KeyList {
  std::vector<KeyRun> runs;  // ITEM*N is one run of N
  std::string error;  // empty when the list was read
};

// A --keys list: items separated by commas, ITEM*N repeats; an item is a key name, one
// printable character, or 0xSSCC.
KeyList parse_key_list(std::string_view list);

}  // namespace quire
