// How a screen byte is drawn on a terminal whose locale cannot show its CP437 glyph: the
// frame's lines through the terminal's own line-drawing set, the rest as plain ASCII, so
// that a book stays legible under LANG=C.
#pragma once

#include <cstdint>

namespace quire {

struct GlyphFallback {
  char line_drawing;  // the character of the terminal's line-drawing set (acsc), or 0
  char ascii;         // a printable ASCII character that looks close enough
};

GlyphFallback glyph_fallback(uint8_t byte);

}  // namespace quire
