// A screen dump: the text as glyphs, the cells as the screen's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/screen_dump.h"

namespace quire {
namespace {

TEST(ScreenDump, TextIsGlyphsAndCellsAreBytes) {
  ScreenMemory screen;
  screen.put_cell(0, 0xC9, 0x1E);  // a double-line corner
  screen.put_cell(2, 'A', 0x07);
  std::string text = dump_text(screen, CodePage::cp437);
  EXPECT_EQ(text.substr(0, 5), "\u2554A ");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  std::string cells = dump_cells(screen, 0x0102, 0x2000);
  ASSERT_EQ(cells.size(), 4004u);
  EXPECT_EQ(static_cast<uint8_t>(cells[0]), 0xC9);
  EXPECT_EQ(static_cast<uint8_t>(cells[1]), 0x1E);
  EXPECT_EQ(cells.substr(4000), std::string("\x02\x01\x00\x20", 4));
}

}  // namespace
}  // namespace quire
