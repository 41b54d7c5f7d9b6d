// The printout options dialog, opened by P in either view.
#pragma once

#include "print/context.h"

namespace quire {

// Asks the view for its whole redraw: the dialog covers it.
void printout_dialog(Context& ctx);

}  // namespace quire
