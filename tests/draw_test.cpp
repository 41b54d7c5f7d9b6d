// The drawing primitives: markup codes and limits, boxes, panels, numbers, and what
// happens at and past the screen's edge.
#include <gtest/gtest.h>

#include <string>

#include "bind/images/image_head.h"
#include "screen/draw.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;

// Colour code #n gives 0x40 + n, so every code's attribute is told apart.
BookImage colour_head() {
  BookImage head = default_image_head();
  Bytes colours;
  for (uint8_t n = 0; n < 10; ++n) colours.push_back(static_cast<uint8_t>(0x40 + n));
  head.set_field_bytes(Field::colours, colours);
  return head;
}

struct DrawFixture : ::testing::Test {
  BookImage image = colour_head();
  ScreenMemory screen;
  Canvas canvas{screen, image};
  Bytes text_bytes;

  // The string lives in the fixture, so the Text stays valid.
  Text text(std::string_view s) {
    text_bytes = bytes_of(s);
    return {text_bytes, 0};
  }
  std::string chars(int row, int col, int n) const { return testing::stored_chars(screen, row, col, n); }
  std::vector<uint8_t> attrs(int row, int col, int n) const {
    std::vector<uint8_t> out;
    for (int k = 0; k < n; ++k) out.push_back(screen.attr_at(cell_offset(row, col + k)));
    return out;
  }
};

using WriteMarkup = DrawFixture;

struct MarkupCase {
  std::string text;
  std::string shown;           // the characters written, in order
  std::vector<uint8_t> attrs;  // their attributes
  uint8_t end_attr;
};

TEST_F(WriteMarkup, ActsOnEveryCode) {
  const uint8_t a = 0x21;  // starting attribute
  const std::vector<MarkupCase> cases = {
      {"#1#2#9", "", {}, 0x49},  // codes only: no cell, the last digit wins
      {"x#By", "xy", {a, a | 0x08}, a | 0x08},
      {"x#by", "xy", {a, a | 0x08}, a | 0x08},
      {"#fx", "x", {a | 0x80}, a | 0x80},
      {"#3#F#bq", "q", {0x43 | 0x80 | 0x08}, 0x43 | 0x80 | 0x08},
      {"#F#3q", "q", {0x43}, 0x43},  // a digit replaces, it does not add
      {"##", "#", {a}, a},
      {"#x#Z", "xZ", {a, a}, a},  // shown as stored, not upper-cased
      {"# .", " .", {a, a}, a},
      {"ab#", "ab", {a, a}, a},  // a # before the NUL ends the string
      // Space runs and ~ codes belong to chapter lines: here they are characters.
      {"\xE3\xE0\x35~1E", "\xE3\xE0\x35~1E", {a, a, a, a, a, a}, a},
  };
  for (const MarkupCase& c : cases) {
    SCOPED_TRACE(c.text);
    screen = ScreenMemory();
    const ScreenOffset at = cell_offset(3, 10);
    MarkupResult r = write_markup(canvas, at, text(c.text), a);
    EXPECT_EQ(chars(3, 10, static_cast<int>(c.shown.size()) + 1), c.shown + std::string(1, '\0'));
    EXPECT_EQ(attrs(3, 10, static_cast<int>(c.attrs.size())), c.attrs);
    EXPECT_EQ(r.pos, at + 2 * c.shown.size());
    EXPECT_EQ(r.attr, c.end_attr);
    EXPECT_EQ(r.next.at, text_bytes.size() + 1);  // past the NUL
  }
}

TEST_F(WriteMarkup, LimitStopsReadingAfterItsLastCell) {
  // Texts stored back to back without NULs, each read with its own limit.
  Text packed = text("this all");
  MarkupResult first = write_markup(canvas, cell_offset(0, 0), packed, 0x07, 4);
  EXPECT_EQ(chars(0, 0, 5), std::string("this") + '\0');
  EXPECT_EQ(first.next.at, 4u);
  EXPECT_EQ(first.pos, cell_offset(0, 4));
  MarkupResult second = write_markup(canvas, cell_offset(1, 0), first.next, 0x07, 4);
  EXPECT_EQ(chars(1, 0, 4), " all");
  EXPECT_EQ(second.next.at, 8u);  // the limit again, not the NUL

  // Codes take no cell and do not count; the code after the last cell stays unread.
  Text coded = text("#2ab#3cd");
  MarkupResult r = write_markup(canvas, cell_offset(2, 0), coded, 0x07, 2);
  EXPECT_EQ(chars(2, 0, 3), std::string("ab") + '\0');
  EXPECT_EQ(r.attr, 0x42);
  EXPECT_EQ(r.next.at, 4u);
  r = write_markup(canvas, cell_offset(2, 2), r.next, r.attr, 2);
  EXPECT_EQ(chars(2, 2, 2), "cd");
  EXPECT_EQ(attrs(2, 2, 2), (std::vector<uint8_t>{0x43, 0x43}));
}

TEST_F(WriteMarkup, CellsPastTheScreenAreLost) {
  const ScreenMemory::Bytes before = screen.bytes();
  // From the last cell: one cell shows, the rest is lost, nothing wraps to the top.
  MarkupResult r = write_markup(canvas, cell_offset(24, 79), text("xyz"), 0x07);
  EXPECT_EQ(screen.char_at(cell_offset(24, 79)), 'x');
  EXPECT_EQ(r.pos, screen_bytes + 4);
  screen.put_cell(cell_offset(24, 79), 0, 0);
  EXPECT_EQ(screen.bytes(), before);
  // Near the top of the 16-bit range, where the position would wrap round to row 0.
  write_markup(canvas, 0xFFFC, text("abcdef"), 0x07);
  write_markup(canvas, 0xFFFF, text("abcdef"), 0x07);
  EXPECT_EQ(screen.bytes(), before);
}

using DrawBox = DrawFixture;

TEST_F(DrawBox, DrawsHeightPlusThreeRowsOfWidthPlusTwoCells) {
  screen.put_cell(cell_offset(4, 6), 'X', 0x07);  // inside: cleared by the fill
  draw_box(canvas, cell_offset(2, 3), 4, 2, 0x5A);
  EXPECT_EQ(chars(2, 3, 6), "\xDA\xC4\xC4\xC4\xC4\xBF");
  for (int row = 3; row <= 5; ++row) EXPECT_EQ(chars(row, 3, 6), "\xB3    \xB3") << row;
  EXPECT_EQ(chars(6, 3, 6), "\xC0\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(chars(7, 3, 6), std::string(6, '\0'));
  EXPECT_EQ(chars(2, 9, 1), std::string(1, '\0'));
  for (int row = 2; row <= 6; ++row) EXPECT_EQ(attrs(row, 3, 6), std::vector<uint8_t>(6, 0x5A));
}

TEST_F(DrawBox, MainFrameCoversTheScreen) {
  draw_main_frame(canvas, 0x1E);
  EXPECT_EQ(chars(0, 0, 1) + chars(0, 79, 1), "\xDA\xBF");
  EXPECT_EQ(chars(0, 1, 78), std::string(78, '\xC4'));
  EXPECT_EQ(chars(23, 0, 80), "\xB3" + std::string(78, ' ') + "\xB3");
  EXPECT_EQ(chars(24, 0, 1) + chars(24, 79, 1), "\xC0\xD9");
}

TEST_F(DrawBox, StaysInsideTheScreen) {
  ScreenMemory::Bytes before = screen.bytes();
  draw_box(canvas, 4000, 255, 255, 0x07);
  draw_box(canvas, 0xFFFE, 255, 255, 0x07);
  EXPECT_EQ(screen.bytes(), before);
  // From the last row's last cell: only the rest of screen memory takes it.
  draw_box(canvas, cell_offset(24, 78), 255, 255, 0x07);
  EXPECT_EQ(chars(24, 78, 2), "\xDA\xC4");
  EXPECT_EQ(chars(23, 0, 80), std::string(80, '\0'));
}

using WritePanel = DrawFixture;

TEST_F(WritePanel, CarriesTheAttributeFromLineToLine) {
  Text panel = text(std::string("ab#3\0cd#5\0ef\0\0gh\0", 17));
  MarkupResult r = write_panel(canvas, cell_offset(5, 10) + 1, panel, 0x41);  // odd: rounded down
  EXPECT_EQ(chars(5, 10, 2) + chars(6, 10, 2) + chars(7, 10, 2), "abcdef");
  EXPECT_EQ(attrs(5, 10, 2), (std::vector<uint8_t>{0x41, 0x41}));
  EXPECT_EQ(attrs(6, 10, 2), (std::vector<uint8_t>{0x43, 0x43}));
  EXPECT_EQ(attrs(7, 10, 2), (std::vector<uint8_t>{0x45, 0x45}));
  EXPECT_EQ(chars(8, 10, 2), std::string(2, '\0'));  // the empty string ended it
  EXPECT_EQ(r.attr, 0x45);
  EXPECT_EQ(r.next.at, 13u);
}

TEST_F(WritePanel, LongLinesAreClippedAtTheirRowsEnd) {
  // 100 cells from column 10: clipped at column 79, its trailing code still followed.
  std::string lines = std::string(100, 'x') + "#3" + '\0' + "yz" + '\0';
  write_panel(canvas, cell_offset(3, 10), text(lines + '\0'), 0x41);
  EXPECT_EQ(chars(3, 10, 70), std::string(70, 'x'));
  EXPECT_EQ(chars(4, 0, 10), std::string(10, '\0'));
  EXPECT_EQ(chars(4, 10, 3), std::string("yz") + '\0');
  EXPECT_EQ(attrs(4, 10, 2), (std::vector<uint8_t>{0x43, 0x43}));

  // Exactly 80 cells from column 0 fill the row; the next line starts on the next row.
  screen = ScreenMemory();
  write_panel(canvas, cell_offset(10, 0), text(std::string(80, 'w') + '\0' + "v" + '\0' + '\0'), 0x41);
  EXPECT_EQ(chars(10, 0, 80), std::string(80, 'w'));
  EXPECT_EQ(chars(11, 0, 2), std::string("v") + '\0');
}

TEST_F(WritePanel, ShortLinesRunOnInScreenMemory) {
  // Fewer than 80 cells are written like any markup string: past column 79 they go on
  // at the start of the next row, as on the PC.
  write_panel(canvas, cell_offset(3, 76), text(std::string("abcdef\0\0", 8)), 0x41);
  EXPECT_EQ(chars(3, 76, 4) + chars(4, 0, 2), "abcdef");
}

TEST_F(WritePanel, StopsAtTheScreensEnd) {
  // A panel with no empty string at all, from the last row: nothing outside the screen.
  std::string lines;
  for (int k = 0; k < 30; ++k) lines += "line" + std::string(1, '\0');
  write_panel(canvas, cell_offset(24, 0), text(lines), 0x41);
  EXPECT_EQ(chars(24, 0, 4), "line");
  ScreenMemory::Bytes before = screen.bytes();
  write_panel(canvas, 0xFFF0, text(lines), 0x41);
  EXPECT_EQ(screen.bytes(), before);
}

using WriteNumber = DrawFixture;

TEST_F(WriteNumber, WritesDigitsRightToLeftOverTheAttributes) {
  struct Case {
    uint16_t value;
    std::string digits;
  };
  for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{10, "10"}, Case{65535, "65535"}}) {
    SCOPED_TRACE(c.value);
    for (int col = 0; col < 80; ++col) screen.put_cell(cell_offset(1, col), '.', 0x3C);
    const int n = static_cast<int>(c.digits.size());
    ScreenOffset before_digits = write_number_rtl(screen, cell_offset(1, 40), c.value);
    EXPECT_EQ(chars(1, 40 - n, n + 2), "." + c.digits + ".");
    EXPECT_EQ(attrs(1, 40 - n, n + 2), std::vector<uint8_t>(n + 2, 0x3C));
    EXPECT_EQ(before_digits, cell_offset(1, 40 - n));
  }
}

TEST_F(WriteNumber, DigitsLeftOfTheScreenAreLost) {
  ScreenMemory::Bytes before = screen.bytes();
  write_number_rtl(screen, cell_offset(0, 1), 12345);
  EXPECT_EQ(chars(0, 0, 2), "45");
  screen.put_cell(cell_offset(0, 0), 0, 0);
  screen.put_cell(cell_offset(0, 1), 0, 0);
  EXPECT_EQ(screen.bytes(), before);  // the last row, where a wrap would land, untouched
  write_number_rtl(screen, 4000, 9);
  EXPECT_EQ(screen.bytes(), before);
}

TEST_F(WriteNumber, LabelEndsRightBeforeTheFirstDigit) {
  ScreenOffset before_digits = write_number_rtl(screen, cell_offset(0, 70), 123);
  write_markup(canvas, label_start(before_digits, 6), text(" Line "), 0x40);
  EXPECT_EQ(chars(0, 61, 11), std::string(1, '\0') + " Line 123" + '\0');
}

TEST(MarkupWidth, CountsVisibleCellsOnly) {
  Bytes s = bytes_of(" #1ab##c#Fd#");
  EXPECT_EQ(markup_width({s, 0}), 6u);
}

}  // namespace
}  // namespace quire
