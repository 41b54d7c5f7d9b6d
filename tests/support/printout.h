// What a printout must hold, written out independently of the printer output, and a
// few screen helpers shared by the printing tests.
#pragma once

#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/screen_memory.h"

namespace quire::testing {

struct PrintLayout {
  std::string title = " Test Book ";  // as printed: codes already left out
  unsigned margin = 1;
  bool form_feed = true;
  unsigned rule = 78;
};

// One chapter as the printer must receive it; `lines` are the printed forms.
inline std::string expected_chapter(const PrintLayout& l, unsigned number,
                                    const std::vector<std::string>& lines) {
  std::string m(l.margin, ' ');
  std::string rule = m + std::string(l.rule, '=') + "\r\n";
  std::string out = rule + m + l.title + "   Chapter " + std::to_string(number) + "\r\n" + rule + "\r\n";
  for (const std::string& line : lines) out += m + line + "\r\n";
  if (l.form_feed) out += '\f';
  return out;
}

// The lines make_book gives chapter `number` (from 1).
inline std::vector<std::string> book_lines(unsigned number, unsigned count) {
  std::vector<std::string> lines;
  for (unsigned k = 1; k <= count; ++k)
    lines.push_back("c" + std::to_string(number) + " l" + std::to_string(k));
  return lines;
}

// `count` cells of a screen row from `column`, as UTF-8 glyphs.
inline std::string cells_text(const ScreenMemory& screen, int row, int column, int count) {
  std::string out;
  for (int c = column; c < column + count; ++c) append_utf8(out, cp437_glyph(screen.char_at(cell_offset(row, c))));
  return out;
}

}  // namespace quire::testing
