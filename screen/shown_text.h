// The text a stored chapter line shows, for finding words in it: the characters of its
// cells, codes gone and space runs as blanks. It is read off the renderer itself, drawn
// into a few scratch rows, so it always agrees with what the chapter view shows.
#pragma once

#include <array>
#include <span>

#include "screen/canvas.h"

namespace quire {

// A line fills at most this many rows here; a longer one is known by its first rows.
inline constexpr unsigned shown_line_rows = 4;

struct ShownLine {
  // Scratch: the line drawn from row 0 down, laid out as screen memory is.
  std::array<uint8_t, shown_line_rows * row_bytes> rows{};
  // The characters of its cells, counted along the rows it fills.
  std::array<uint8_t, shown_line_rows * screen_columns> chars{};
  unsigned length = 0;     // its cells, the blanks that fill its last row left out
  unsigned row_cells = 1;  // cells in each row it fills

  std::span<const uint8_t> text() const { return {chars.data(), length}; }
};

// Draws the stored line at `line` as the chapter view would at `text_pos`, whose column
// sets how wide a row is, and keeps what it shows in `out`.
void show_line(const ProgramImage& image, Text line, ScreenOffset text_pos, ShownLine& out);

// After render_text_line: true when the row it drew took its line's NUL, so the next row
// starts the next stored line; false when the line goes on in the next row.
bool row_ends_line(const Text& next);

}  // namespace quire
