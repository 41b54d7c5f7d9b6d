// The printout options dialog, opened by P in either view.
#pragma once

#include "print/context.h"

namespace quire {

void printout_dialog(Context& ctx);

}  // namespace quire
