// The printout options dialog, opened by P in either view.
#pragma once

#include "print/print_context.h"

namespace quire {

// Asks the view for its whole redraw: the dialog covers it.
void printout_dialog(PrintContext& ctx);

}  // namespace quire
