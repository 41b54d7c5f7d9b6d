// The printout options dialog, opened by P in either view.
#pragma once

#include "print/print_context.h"
#include "print/shelf.h"

namespace quire {

// Asks the view for its whole redraw: the dialog covers it. A book of several volumes
// (`shelf`) prints all of them for all chapters, each chapter numbered through the book.
void printout_dialog(PrintContext& ctx, const Shelf* shelf = nullptr);

}  // namespace quire
