// One chapter at a time in the main frame, scrolled by line and by page.
#pragma once

#include "core/context.h"

namespace quire {

// Where the view draws its first text row; quire-bind's web page draws each row there too.
ScreenOffset chapter_text_start(const ProgramImage& image);

// The view's loop on the chapter open_chapter() chose.
ViewChange run_chapter_view(Context& ctx);

}  // namespace quire
