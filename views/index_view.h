// The index of chapter subjects, with the highlight bar on the selected chapter.
#pragma once

#include "core/context.h"
#include "views/selection.h"

namespace quire {

ViewChange run_index_view(Context& ctx);

}  // namespace quire
