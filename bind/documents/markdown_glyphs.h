// Cells of Markdown text on their way to stored lines: each knows how it looks, and
// whether a line may end at it; filling breaks them into lines at word boundaries.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bind/documents/stored_line.h"

namespace quire {

// How a cell shows: prose in colour #1, bright (#B over #1), or code in colour #6.
enum class Look : uint8_t { plain, bright, code };
inline constexpr uint8_t code_colour = '6';

struct Glyph {
  uint8_t byte;  // code page 437
  Look look = Look::plain;
  bool breakable = false;   // a blank where a line may end
  bool line_break = false;  // a hard line break: the line ends here
};
using Glyphs = std::vector<Glyph>;

// Glyphs in lines of at most `room` cells, broken at blanks; a word longer than a line
// is cut. Blanks at the breaks are dropped.
std::vector<Glyphs> fill_glyphs(const Glyphs& glyphs, unsigned room);

// One cell as stored: # and ~ behind #, so they show as themselves; blanks as runs.
inline void store_byte(LineWriter& w, uint8_t b) {
  if (b == '#' || b == '~') w.raw(std::array<uint8_t, 2>{'#', b});
  else if (b == ' ') w.blanks(1);
  else w.character(b);
}

// Glyphs with the colour codes their looks need, the line starting in colour #1.
void store_glyphs(LineWriter& w, const Glyphs& glyphs);

}  // namespace quire
