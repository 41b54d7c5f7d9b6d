// Start-up, the view dispatcher and exit: the reader from its entry to its end.
#pragma once

#include <string_view>

#include "views/context.h"
#include "views/view_change.h"

namespace quire {

// Start-up steps up to the choice of the first view, which it returns.
ViewChange start_up(Context& ctx, std::string_view command_tail);

// Puts the user's screen and cursor back.
void exit_program(Context& ctx);

// The whole run: start-up, the views until the user leaves, exit. When the console
// closes instead, it returns at once with the screen as the last wait left it and the
// exit steps not taken: ctx.console.closed() tells the caller which.
void run_reader(Context& ctx, std::string_view command_tail);
// The same, opening the first chapter at line `first_top` (kept within the chapter), as a
// reader who left off there would find it; the view and the chapter come from the image.
void run_reader(Context& ctx, std::string_view command_tail, unsigned first_top);

// Copy screen_cells cells from screen_origin to the save area, and back.
void save_screen(Context& ctx);
void restore_screen(Context& ctx);

// Entering a view: the state every entry sets before the view's first pass.
void open_chapter(Context& ctx);
void enter_index(Context& ctx);

}  // namespace quire
