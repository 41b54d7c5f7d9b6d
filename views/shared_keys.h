// The keys both views answer alike: Esc goes to the quit step, P to the printout dialog.
#pragma once

#include "screen/console.h"
#include "views/context.h"

namespace quire {

enum class SharedKey { other, handled, exit };

// Handles Esc and P; after a declined quit or the dialog the view redraws whole.
SharedKey handle_shared_key(Context& ctx, KeyEvent key);

}  // namespace quire
