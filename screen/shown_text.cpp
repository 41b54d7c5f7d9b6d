/*
 * Draws one stored line through the renderer into scratch rows, row after row from where the last
 * one stopped, and joins their characters into one unbroken text.
 */
#include "screen/shown_text.h"

#include <algorithm>

#include "screen/text_line.h"

namespace quire {

// The cursor stands past a NUL it took, so the byte behind it tells; at 0 nothing was taken.
bool row_ends_line(const Text& next) { return next.at > 0 && Text{next.bytes, next.at - 1}.peek() == 0; }

void show_line(const ProgramImage& image, Text line, ScreenOffset text_pos, ShownLine& out) {
  const unsigned column = (text_pos % row_bytes) / 2;
  // As wide as the renderer draws a row from that column; a row of no cells shows nothing.
  const unsigned width = std::min<unsigned>(image.word(Field::text_width), screen_columns - column);
  out.row_cells = std::max(1u, width);
  out.length = 0;
  if (width == 0) return;
  for (unsigned r = 0; r < shown_line_rows; ++r) {
    const size_t before = line.at;
    const ScreenOffset row_start = cell_offset(static_cast<int>(r), static_cast<int>(column));
    TextLineResult drawn = render_text_line(out.rows, image, row_start, line);
    for (unsigned k = 0; k < width; ++k) out.chars[out.length++] = out.rows[row_start + 2 * k];
    // A row that consumed no bytes would only be drawn again.
    if (row_ends_line(drawn.next) || drawn.next.at == before) break;
    line = drawn.next;
  }
  while (out.length > 0 && out.chars[out.length - 1] == ' ') --out.length;
}

}  // namespace quire
