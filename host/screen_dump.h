// What `--keys` prints: the screen as text, or its cells and cursor as bytes.
#pragma once

#include <cstdint>
#include <string>

#include "screen/code_page.h"
#include "screen/screen_memory.h"

namespace quire {

// 25 lines of 80 glyphs of the code page in UTF-8, each line ended by a newline.
std::string dump_text(const ScreenMemory& screen, CodePage page);

// The 4,000 bytes of screen memory, then cursor position and shape, little-endian.
std::string dump_cells(const ScreenMemory& screen, uint16_t cursor_pos, uint16_t cursor_shape);

}  // namespace quire
