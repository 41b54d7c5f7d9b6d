// Stored chapter lines as rows: runs, codes, the fill, and where the next row begins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/images/image_head.h"
#include "screen/text_line.h"

namespace quire {
namespace {

// Renders stored chapter bytes into a screen prefilled with sentinel cells, then compares each
// cell with a table. Each case gives the stored bytes, the rows expected from them and the byte
// index where reading must stop. The rows of a case are drawn in turn, with the text pointer and
// the screen position that one call returns fed to the next, so an error in either shows up in the
// following row. A second test calls the renderer at the screen's right and bottom edges.
constexpr uint8_t sentinel_char = 0xFA;
// The sentinel pair differs from blanks and from the colours the cases expect, so a cell the fill
// skipped can't pass for a drawn one.
constexpr uint8_t sentinel_attr = 0x5A;
constexpr int text_row = 5;
// Column 1 leaves columns 0 and 79 free on either side of the 78 cells, so a write one cell too
// far either way lands on a sentinel.
constexpr ScreenOffset row_start = cell_offset(text_row, 1);
constexpr unsigned width = 78;

// The attribute from cell `from` onward, up to the next change.
struct AttrFrom {
  unsigned from;
  uint8_t attr;
};

// The first entry of `attrs` must be for cell 0: the test takes its colour without looking at
// `from`. The others go in ascending order, as they are met in one pass over the cells.
struct ExpectedRow {
  // At most 78 characters: the padding is `width` less this size, which would wrap round if it
  // were longer.
  std::string chars;  // padded with blanks to the row's width
  std::vector<AttrFrom> attrs;
};

struct LineCase {
  const char* name;
  std::string stored;
  std::vector<ExpectedRow> rows;  // consecutive rows, each from the pointer the last left
  // Counted in stored bytes, not cells: "x#4y", NUL, "z", NUL ends at 7 though it shows three
  // characters.
  size_t next;                    // where the pointer stands after the last row
};

std::string xs(size_t n) { return std::string(n, 'x'); }

// An attribute list and the colour table of the default head: #1 is 0x17, #4 0x30.
const std::vector<AttrFrom> plain{{0, 0x17}};

std::vector<LineCase> line_cases() {
  using namespace std::string_literals;
  // The `s` suffix keeps the NULs inside a literal, where a plain C string would stop at the
  // first. Literals are split after some hex escapes because a following letter such as b or c
  // would be read as another hex digit.
  return {
      {"empty line", "\0"s, {{"", plain}}, 1},
      {"a line ending in #4 fills in #4, the next row starts in #1", "x#4y\0z\0"s,
       {{"xy", {{0, 0x17}, {1, 0x30}}}, {"z", plain}}, 7},
      {"short runs", "a\xE3" "b\xE8" "c\0"s, {{"a   b        c", plain}}, 6},
      {"long run", "a\xE0\x3A" "b\0"s, {{"a          b", plain}}, 5},
      {"E0 30 is a run of no blanks", "\xE0\x30x\0"s, {{"x", plain}}, 4},
      {"a count byte below 30 is a run of no blanks", "\xE0\x21x\0"s, {{"x", plain}}, 4},
      {"~1E gives E1, low nibble first", "a~1Eb\0"s, {{"ab", {{0, 0x17}, {1, 0xE1}}}}, 6},
      {"~ takes hex digits of either case", "~e1b\0"s, {{"b", {{0, 0x1E}}}}, 5},
      {"~Z shows both", "~Zy\0"s, {{"~Zy", plain}}, 4},
      {"~1Z shows all three", "~1Z\0"s, {{"~1Z", plain}}, 4},
      {"~ with one digit then a code", "~1#4y\0"s, {{"~1y", {{0, 0x17}, {2, 0x30}}}}, 6},
      {"~ at the end", "ab~\0"s, {{"ab~", plain}}, 4},
      {"~ and one digit at the end", "~1\0"s, {{"~1", plain}}, 3},
      {"## shows #, #x shows x, #B adds bright", "##x#y#bz\0"s,
       {{"#xyz", {{0, 0x17}, {3, 0x1F}}}}, 9},
      {"# right before the NUL: the NUL ends the line", "ab#\0cd\0"s, {{"ab", plain}}, 4},
      {"E0 right before the NUL: the NUL ends the line", "ab\xE0\0cd\0"s, {{"ab", plain}}, 4},
      {"exactly 78 cells: the pointer lands on the NUL, an empty row follows",
       xs(78) + "\0n\0"s, {{xs(78), plain}, {"", plain}}, 79},
      {"78 cells ending in a shown # code", xs(77) + "#x\0"s, {{xs(78), plain}}, 79},
      {"78 cells ending in a shown ~", xs(77) + "~\0"s, {{xs(77) + "~", plain}}, 78},
      {"a run ending on the 78th cell reads the codes and NUL after it",
       xs(70) + "\xE8#4\0n\0"s, {{xs(70) + "        ", plain}}, 74},
      {"a run past the row's end is clipped", xs(75) + "\xE8\0"s, {{xs(75), plain}}, 77},
      {"a run that leaves no cell: the next character starts the next row",
       xs(74) + "\xE4#4yz\0"s, {{xs(74), plain}, {"yz", plain}}, 80},
      {"a full row stops before a code", xs(78) + "~1E\0"s, {{xs(78), plain}, {"", {{0, 0xE1}}}},
       82},
      {"a wider line goes on in the next row", xs(80) + "\0"s, {{xs(78), plain}, {"xx", plain}},
       81},
      {"a shown ~ on the last cell leaves the digit for the next row", xs(77) + "~Z\0"s,
       {{xs(77) + "~", plain}, {"Z", plain}}, 80},
      {"without a NUL the line ends at the chapter's end", "ab~1"s, {{"ab~1", plain}}, 5},
  };
}

ScreenMemory filled_screen() {
  ScreenMemory screen;
  for (size_t k = 0; k < screen_bytes; k += 2) screen.put_cell(k, sentinel_char, sentinel_attr);
  return screen;
}

TEST(TextLine, RendersEachCase) {
  BookImage image = default_image_head();
  for (const LineCase& tc : line_cases()) {
    // A failed ASSERT leaves the whole test, so the trace is what tells which case it was in.
    SCOPED_TRACE(tc.name);
    ScreenMemory screen = filled_screen();
    std::vector<uint8_t> chapter(tc.stored.begin(), tc.stored.end());
    Text line{chapter, 0};
    ScreenOffset pos = row_start;
    for (size_t r = 0; r < tc.rows.size(); ++r) {
      TextLineResult drawn = render_text_line({screen, image}, pos, line);
      EXPECT_EQ(drawn.next_row, pos + row_bytes);
      const ExpectedRow& want = tc.rows[r];
      std::string chars = want.chars + std::string(width - want.chars.size(), ' ');
      size_t change = 0;
      uint8_t attr = want.attrs[0].attr;
      for (unsigned k = 0; k < width; ++k) {
        // With changes at 0 (0x17) and 1 (0x30), cell 0 is checked against 0x17 and cells 1 to 77
        // against 0x30, the padding included: the fill takes the last colour too.
        if (change + 1 < want.attrs.size() && want.attrs[change + 1].from == k)
          attr = want.attrs[++change].attr;
        ScreenOffset cell = static_cast<ScreenOffset>(pos + 2 * k);
        ASSERT_EQ(screen.char_at(cell), static_cast<uint8_t>(chars[k])) << "row " << r << " cell " << k;
        ASSERT_EQ(screen.attr_at(cell), attr) << "row " << r << " cell " << k;
      }
      // The pointer carries over but the colour doesn't: after 74 x's, a run of 4 and #4, "yz" is
      // expected in 0x17 on the next row.
      line = drawn.next;
      pos = drawn.next_row;
    }
    // A text without a NUL ends one past its last byte, as if a NUL were there: "ab~1" gives 5.
    EXPECT_EQ(line.at, tc.next);
    // Nothing outside the rows drawn: the frame columns and the rows around stay.
    for (size_t k = 0; k < screen_bytes; k += 2) {
      int row = static_cast<int>(k / row_bytes);
      int col = static_cast<int>(k % row_bytes) / 2;
      bool drawn = row >= text_row && row < text_row + static_cast<int>(tc.rows.size()) &&
                   col >= 1 && col <= static_cast<int>(width);
      if (!drawn) {
        ASSERT_EQ(screen.char_at(k), sentinel_char) << "row " << row << " col " << col;
      }
    }
  }
}

// A text_width wider than the row is held to the row's end, so a row at the last column
// writes one cell, and the last row writes nothing below the screen.
TEST(TextLine, NeverWritesOutsideTheRow) {
  BookImage image = default_image_head();
  image.set_word(Field::text_width, 300);
  // No NUL among the 200 bytes, so neither the text nor `text_width` can end the row before the
  // screen's edge does.
  std::vector<uint8_t> chapter(200, 'x');
  ScreenMemory screen = filled_screen();
  TextLineResult drawn = render_text_line({screen, image}, cell_offset(3, 79), Text{chapter, 0});
  EXPECT_EQ(screen.char_at(cell_offset(3, 79)), 'x');
  // Cell (4, 0) directly follows (3, 79) in screen memory, so it is the first one an overrun would
  // hit.
  EXPECT_EQ(screen.char_at(cell_offset(4, 0)), sentinel_char);
  EXPECT_EQ(screen.char_at(cell_offset(3, 78)), sentinel_char);
  EXPECT_EQ(drawn.next.at, 1u);

  // From column 0 all 80 cells are drawn, one byte each, so the pointer stops at 80 with 120 bytes
  // still unread.
  drawn = render_text_line({screen, image}, cell_offset(24, 0), Text{chapter, 0});
  EXPECT_EQ(drawn.next.at, 80u);
  EXPECT_EQ(screen.char_at(cell_offset(24, 79)), 'x');
}

}  // namespace
}  // namespace quire
