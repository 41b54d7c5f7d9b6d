// What the terminal's description says about it, read once before anything is sent, so
// that a terminal quire cannot use is left untouched.
#pragma once

#include <string>

namespace quire {

struct TerminalType {
  std::string refusal;  // one line saying why quire cannot run here; empty when it can
  bool alternate_screen = false;  // smcup: a screen of quire's own
  // The letters of the line-drawing set that this terminal draws with a byte 0x80-0x9F
  // (acsc), which a terminal may read as a control.
  std::string c1_line_letters;
};

TerminalType look_up_terminal();

}  // namespace quire
