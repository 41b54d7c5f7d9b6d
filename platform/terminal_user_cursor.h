// ncurses ends with a carriage return after it leaves the alternate screen, which would
// leave the user's cursor in column 0. The terminal's own saved cursor puts it back: save
// it before ncurses starts, restore it after ncurses has ended. The restoring sequence is
// taken from the terminal description before ncurses starts too: once it has the
// terminal, ncurses hides sc and rc from tigetstr where its smcup saves the cursor itself
// (xterm-mono), though the carriage return still comes after that restore.
#pragma once

#include <string>

namespace quire {

// The sequence that restores the cursor saved now; empty when the terminal cannot save
// its cursor (then there is nothing to restore).
std::string save_user_cursor();
void restore_user_cursor(const std::string& restore);

}  // namespace quire
