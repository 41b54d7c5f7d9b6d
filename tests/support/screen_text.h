// A screen row's cells as text, for comparing what the reader drew.
#pragma once

#include <string>

#include "screen/screen_memory.h"

namespace quire::testing {

// `count` cells of a row from `column`: their stored characters, code page 437 as it
// stands.
std::string stored_chars(const ScreenMemory& screen, int row, int column, int count);

// `count` cells of a row from `column`, as UTF-8 glyphs.
std::string cells_text(const ScreenMemory& screen, int row, int column, int count);

}  // namespace quire::testing
