// The drawing primitives: a box, a markup string, a panel of markup strings, and a
// number written from right to left. All of them write through ScreenMemory, so a
// position or size off the screen loses cells, never memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/canvas.h"

namespace quire {

inline constexpr unsigned default_markup_limit = 80;

struct MarkupResult {
  ScreenOffset pos;  // the cell after the last one written
  uint8_t attr;      // the current attribute when writing stopped
  Text next;         // past the NUL, or at the first unread byte when the limit stopped it
};

// H + 3 rows of W + 2 cells in `attr`, the box characters from frame_chars.
void draw_box(Canvas c, ScreenOffset pos, uint8_t width, uint8_t height, uint8_t attr);

// The main frame of both views: a box at screen_origin of text_width by frame_rows.
void draw_main_frame(Canvas c, uint8_t attr);

MarkupResult write_markup(Canvas c, ScreenOffset pos, Text s, uint8_t attr,
                          unsigned limit = default_markup_limit);

// Each string of the panel on its own row; the attribute carries from line to line.
// A line of 80 visible cells or more is clipped at the end of its row.
MarkupResult write_panel(Canvas c, ScreenOffset pos, Text panel, uint8_t attr);

// The first rows of a panel as write_panel draws it from the screen's first cell, the
// cells it does not write left 0: enough to copy a box's look (its corners, sides and
// inside) without a whole screen to draw it on.
struct PanelRows {
  static constexpr size_t rows = 3;
  std::array<uint8_t, rows * row_bytes> bytes{};

  uint8_t char_at(size_t pos) const { return pos < bytes.size() ? bytes[pos & ~size_t{1}] : 0; }
  uint8_t attr_at(size_t pos) const { return pos + 1 < bytes.size() ? bytes[(pos & ~size_t{1}) + 1] : 0; }
};
PanelRows panel_rows(const ProgramImage& image, Text panel, uint8_t attr);

// Digits only, last digit at `pos`; attributes stay. Returns the cell left of the first
// digit.
ScreenOffset write_number_rtl(ScreenMemory& screen, ScreenOffset pos, uint32_t value);

// Where a label of `label_cells` visible cells starts so that it ends right before a
// number whose write_number_rtl returned `before_digits`.
constexpr ScreenOffset label_start(ScreenOffset before_digits, unsigned label_cells) {
  return static_cast<ScreenOffset>(before_digits - (label_cells - 1) * 2);
}

// The visible cells of a markup string (codes left out), as used to centre it.
unsigned markup_width(Text s);

}  // namespace quire
