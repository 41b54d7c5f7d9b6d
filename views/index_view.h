// The index of chapter subjects, with the highlight bar on the selected chapter.
#pragma once

#include "core/context.h"

namespace quire {

ViewChange run_index_view(Context& ctx);

// The two selection moves, shared with the chapter view's Left and Right.
void selection_up(ProgramImage& image);
void selection_down(ProgramImage& image);

}  // namespace quire
