// What holds between any two keys, whatever was typed before, on any book the loader
// takes: the long run and the whole-reader fuzz target check it after every key.
#pragma once

#include <string>

#include "views/context.h"

namespace quire::testing {

// Empty when everything holds, else what does not:
// - the selection names a chapter and its row lies on the page;
// - in the chapter view, the top line leaves no blank page below the chapter's end;
// - a match being shown is in the chapter shown, at the top line its find chose, and
//   the cells it names in its line read the text searched for.
std::string reader_fault(const Context& ctx);

}  // namespace quire::testing
