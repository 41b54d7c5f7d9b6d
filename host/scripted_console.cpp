#include "host/scripted_console.h"

namespace quire {

ScriptedConsole::ScriptedConsole(KeyScript keys, uint8_t video_mode)
    : keys_(std::move(keys)), video_mode_(video_mode) {
  auto& cells = screen().bytes();
  for (size_t k = 0; k < cells.size(); k += 2) {
    cells[k] = ' ';
    cells[k + 1] = 0x07;
  }
}

void ScriptedConsole::set_user_screen(const ScreenMemory::Bytes& cells, uint16_t cursor_pos,
                                      uint16_t cursor_shape) {
  screen().bytes() = cells;
  cursor_pos_ = cursor_pos;
  cursor_shape_ = cursor_shape;
}

KeyEvent ScriptedConsole::read_key() {
  if (keys_.empty()) {
    close({ConsoleClosed::Reason::keys_exhausted});
    return {};
  }
  return keys_.take();
}

// Idle is only called while no key waits: a script that has run out never gets another.
void ScriptedConsole::idle() {
  if (keys_.empty()) close({ConsoleClosed::Reason::keys_exhausted});
}

}  // namespace quire
