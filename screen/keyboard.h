// The reader's own key routines on top of the console services.
#pragma once

#include <optional>

#include "screen/console.h"

namespace quire {

// Scan codes the views and dialogs act on.
namespace scan {
inline constexpr uint8_t esc = 0x01;
inline constexpr uint8_t digit_1 = 0x02;  // the top row's 1 to 9, then 0
inline constexpr uint8_t digit_0 = 0x0B;
inline constexpr uint8_t minus = 0x0C;
inline constexpr uint8_t equals = 0x0D;
inline constexpr uint8_t backspace = 0x0E;
inline constexpr uint8_t key_p = 0x19;
inline constexpr uint8_t enter = 0x1C;
inline constexpr uint8_t key_a = 0x1E;
inline constexpr uint8_t key_f = 0x21;
inline constexpr uint8_t key_c = 0x2E;
inline constexpr uint8_t home = 0x47;
inline constexpr uint8_t up = 0x48;
inline constexpr uint8_t page_up = 0x49;
inline constexpr uint8_t keypad_minus = 0x4A;
inline constexpr uint8_t left = 0x4B;
inline constexpr uint8_t right = 0x4D;
inline constexpr uint8_t keypad_plus = 0x4E;
inline constexpr uint8_t end = 0x4F;
inline constexpr uint8_t down = 0x50;
inline constexpr uint8_t page_down = 0x51;
}  // namespace scan

// Idles until a key is waiting, then takes it. No key: the console has closed, and the
// caller returns at once, drawing nothing more.
inline std::optional<KeyEvent> wait_key(Console& console) {
  while (!console.key_waiting()) {
    if (console.closed()) return std::nullopt;
    console.idle();
  }
  KeyEvent key = console.read_key();
  if (console.closed()) return std::nullopt;
  return key;
}

// wait_key with a lowercase letter's character code made upper case.
inline std::optional<KeyEvent> get_key(Console& console) {
  std::optional<KeyEvent> key = wait_key(console);
  if (key && key->chr >= 'a' && key->chr <= 'z') key->chr = static_cast<uint8_t>(key->chr & ~0x20);
  return key;
}

inline void beep(Console& console) { console.bell(); }

}  // namespace quire
