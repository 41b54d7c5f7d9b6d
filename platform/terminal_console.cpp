#include "platform/terminal_console.h"

namespace quire {

struct TerminalConsole::State {};

std::unique_ptr<TerminalConsole> TerminalConsole::open(bool, std::string& error) {
  error = "the terminal console is not built yet; use --keys";
  return nullptr;
}

TerminalConsole::TerminalConsole(std::unique_ptr<State> state) : state_(std::move(state)) {}
TerminalConsole::~TerminalConsole() = default;
uint8_t TerminalConsole::video_mode() { return colour_video_mode; }
uint16_t TerminalConsole::cursor_pos() { return 0; }
uint16_t TerminalConsole::cursor_shape() { return 0x0607; }
void TerminalConsole::set_cursor_shape(uint16_t) {}
void TerminalConsole::set_cursor_pos(uint16_t) {}
void TerminalConsole::bell() {}
bool TerminalConsole::key_waiting() { return false; }
KeyEvent TerminalConsole::read_key() { return {}; }
void TerminalConsole::idle() {}
void TerminalConsole::present() {}

}  // namespace quire
