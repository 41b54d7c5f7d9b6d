// How a screen byte is drawn on a terminal whose locale cannot show its CP437 glyph: the
// frame's lines through the terminal's own line-drawing set, the rest as plain ASCII, so
// that a book stays legible under LANG=C.
#pragma once

#include <cstdint>

#include "screen/code_page.h"

namespace quire {

struct GlyphFallback {
  char line_drawing;  // the character of the terminal's line-drawing set (acsc), or 0
  char ascii;         // a printable ASCII character that looks close enough
};

// In the book's code page: a glyph 437 has falls back as 437's does, the rest of the
// page to its letters' Latin look-alikes.
GlyphFallback glyph_fallback(uint8_t byte, CodePage page);

}  // namespace quire
