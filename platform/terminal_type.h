// What the terminal's description says about it, read once before ncurses starts and
// before anything is sent, so that a terminal quire cannot use is left untouched.
//
// ncurses ends with a carriage return after it leaves the alternate screen, which would
// leave the user's cursor in column 0. The terminal's own saved cursor puts it back: save
// it before ncurses starts, restore it after ncurses has ended. The sequences are taken
// from the terminal description before ncurses starts too: once it has the terminal,
// ncurses hides sc and rc from tigetstr where its smcup saves the cursor itself
// (xterm-mono), though the carriage return still comes after that restore.
#pragma once

#include <string>

namespace quire {

struct TerminalType {
  std::string refusal;  // one line saying why quire cannot run here; empty when it can
  std::string cursor_save, cursor_restore;  // both empty when the cursor cannot be saved
  bool alternate_screen = false;            // smcup: a screen of quire's own
  // The letters of the line-drawing set that this terminal draws with a byte 0x80-0x9F
  // (acsc), which a terminal may read as a control.
  std::string c1_line_letters;
};

TerminalType look_up_terminal();

// Writes a terminal sequence now, past ncurses' own buffer (which is empty between its
// refreshes).
void send_to_terminal(const std::string& sequence);

}  // namespace quire
