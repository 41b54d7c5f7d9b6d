// Esc in either view: end the reader, asking first where the book says so.
#pragma once

#include "core/context.h"

namespace quire {

// True when the reader must end; false when the user declined (the view then redraws).
bool quit(Context& ctx);

}  // namespace quire
