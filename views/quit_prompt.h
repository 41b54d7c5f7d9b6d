// Esc in either view: end the reader, asking first where the book says so.
#pragma once

#include "screen/screen_memory.h"
#include "views/context.h"

namespace quire {

// The quit box: a panel of three lines 15 cells wide, centred on dialog_anchor and
// written starting in colour #9. Other boxes stand in its place and borrow its look.
inline constexpr uint8_t quit_box_colour = 9;
inline constexpr unsigned quit_box_cells = 15;

// Where a box `cells` wide starts so that it is centred on the anchor as the quit box
// is: its middle row on the anchor's row, its middle cell in the anchor's column.
ScreenOffset anchored_box_pos(const ProgramImage& image, unsigned cells);

// True when the reader must end; false when the user declined, and then the view is
// asked for its whole redraw.
bool quit(Context& ctx);

}  // namespace quire
