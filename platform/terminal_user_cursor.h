// ncurses ends with a carriage return after it leaves the alternate screen, which would
// leave the user's cursor in column 0. The terminal's own saved cursor puts it back: save
// it before ncurses starts, restore it after ncurses has ended (its terminal description
// still loaded).
#pragma once

namespace quire {

// False when the terminal cannot save its cursor (then there is nothing to restore).
bool save_user_cursor();
void restore_user_cursor();

}  // namespace quire
