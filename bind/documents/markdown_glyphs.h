// Cells of Markdown text on their way to stored lines: each knows how it looks, and
// whether a line may end at it; filling breaks them into lines at word boundaries.
#pragma once

#include <array>
#include <cstdint>
#include <span>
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

// Filled lines held in one row of glyphs, each line a stretch of it: kept by a reader of
// many paragraphs, so that filling the next one takes no new memory.
struct FilledLines {
  Glyphs cells;
  std::vector<size_t> starts;  // where each line begins in `cells`

  size_t size() const { return starts.size(); }
  std::span<const Glyph> line(size_t k) const {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : cells.size();
    return std::span<const Glyph>(cells).subspan(starts[k], end - starts[k]);
  }
};

// Glyphs in lines of at most `room` cells, broken at blanks; a word longer than a line
// is cut. Blanks at the breaks are dropped. `lines` is emptied first.
void fill_glyphs(const Glyphs& glyphs, unsigned room, FilledLines& lines);
std::vector<Glyphs> fill_glyphs(const Glyphs& glyphs, unsigned room);

// One cell as stored: # and ~ behind #, so they show as themselves; blanks as runs.
inline void store_byte(LineWriter& w, uint8_t b) {
  if (b == '#' || b == '~') w.raw(std::array<uint8_t, 2>{'#', b});
  else if (b == ' ') w.blanks(1);
  else w.character(b);
}

// Glyphs with the colour codes their looks need, the line starting in colour #1.
void store_glyphs(LineWriter& w, std::span<const Glyph> glyphs);

}  // namespace quire
