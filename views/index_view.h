// The index of chapter subjects, with the highlight bar on the selected chapter.
#pragma once

#include "image/selection.h"
#include "views/context.h"
#include "views/view_change.h"

namespace quire {

ViewChange run_index_view(Context& ctx);

}  // namespace quire
