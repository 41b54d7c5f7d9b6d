// One chapter at a time in the main frame, scrolled by line and by page.
#pragma once

#include "core/context.h"

namespace quire {

// The view's loop on the chapter open_chapter() chose.
ViewChange run_chapter_view(Context& ctx);

}  // namespace quire
