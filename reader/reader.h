// Start-up, the view dispatcher and exit: the reader from its entry to its end.
#pragma once

#include <string_view>

#include "reader/reading_place.h"
#include "views/context.h"
#include "views/view_change.h"

namespace quire {

// Start-up steps up to the choice of the first view, which it returns. `taken_by`: the
// image of a run that took the screen already and was handed over to this one; the
// user's screen and cursor it kept are the ones given back at exit.
ViewChange start_up(Context& ctx, std::string_view command_tail, const ProgramImage* taken_by = nullptr);

// Puts the user's screen and cursor back.
void exit_program(Context& ctx);

// The whole run: start-up, the views until the user leaves, exit. When the console
// closes instead, it returns at once with the screen as the last wait left it and the
// exit steps not taken: ctx.console.closed() tells the caller which. A command tail
// without a chapter number opens at `resume`, where one is given and the book has it.
// `taken_by` as for start_up.
void run_reader(Context& ctx, std::string_view command_tail, const ReadingPlace* resume = nullptr,
                const ProgramImage* taken_by = nullptr);

// Copy screen_cells cells from screen_origin to the save area, and back.
void save_screen(Context& ctx);
void restore_screen(Context& ctx);

// Entering a view: the state every entry sets before the view's first pass.
void open_chapter(Context& ctx);
void enter_index(Context& ctx);

}  // namespace quire
