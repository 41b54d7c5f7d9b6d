// What a terminal pane shows, cell by cell, read back from tmux capture-pane -e, and
// compared with the screen memory quire --keys dumps for the same keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/code_page.h"
#include "host/attribute_colours.h"

namespace quire::testing {

struct PaneCell {
  std::string glyph = " ";    // UTF-8, or the line-drawing set's letter when line_drawing
  bool line_drawing = false;  // drawn in the terminal's alternate character set (SO ... SI)
  int fg = -1, bg = -1;       // colour numbers 0-255 as the SGR sequences gave them; -1 default
  bool bold = false, blink = false, reverse = false;
};

// The pane's cells, row by row; cells the capture does not reach are default blanks.
std::vector<PaneCell> read_capture(std::string_view capture, int rows = 25, int columns = 80);

// quire --dump cells: 4,000 bytes of cells, then the cursor position and shape.
struct ScreenDump {
  std::array<uint8_t, 4000> cells{};
  uint16_t cursor_pos = 0, cursor_shape = 0;
  bool valid = false;
};
ScreenDump read_dump(std::string_view bytes);

// What the terminal can draw: its colours, whether its locale is UTF-8 and, if not, the
// letters of its line-drawing set (terminfo acsc).
struct PaneLook {
  Palette palette = Palette::many;
  bool utf8 = true;
  std::string line_letters;
  bool hides_cursor = true;  // a terminal without civis shows its cursor all along
  bool blinks = true;        // a terminal without blink shows blinking cells steady
  CodePage page = CodePage::cp437;  // the book's, whose glyphs the cells show
};

// Where on the pane the screen is: its top-left cell, and how many of its rows show.
struct PanePlace {
  int pane_rows = 25, pane_columns = 80;
  int top = 0, left = 0, rows_shown = 25;
};

// Empty when the pane shows the dump's every cell (of the rows shown) as the terminal
// console draws it, and every cell around them blank in the terminal's default colours;
// otherwise where and how the first cell differs.
std::string first_difference(const std::vector<PaneCell>& pane, const ScreenDump& dump,
                             const PaneLook& look, const PanePlace& place = {});

}  // namespace quire::testing
