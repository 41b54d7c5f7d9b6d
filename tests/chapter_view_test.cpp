// The chapter view driven through the whole reader: its frame, status, rows, marks and keys.
#include <gtest/gtest.h>

#include <string>

#include "image/selection.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::make_book;
using testing::Reader;

constexpr uint8_t border_line = 0xC4;
constexpr uint8_t corner = 0xBF;
constexpr uint8_t side = 0xB3;
constexpr uint8_t colour0 = 0x1E;
constexpr uint8_t colour1 = 0x17;

// A text row's visible text without the blanks behind it.
std::string text_of(const Reader& r, int row) {
  std::string s = r.cells(row, 1, 78);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

std::string line_text(unsigned chapter, unsigned line) {
  return "c" + std::to_string(chapter) + " l" + std::to_string(line);
}

auto with_flags(uint8_t flags) {
  return [flags](ProgramImage& head) { head.set_byte(Field::display_flags, flags); };
}

// Both marks of a side show `mark` in colour #1, or the frame's line in colour #0.
void expect_marks(const Reader& r, int row, bool shown, uint8_t mark) {
  for (int col : {0, 79}) {
    ScreenOffset at = cell_offset(row, col);
    EXPECT_EQ(r.console.screen().char_at(at), shown ? mark : side) << "row " << row << " col " << col;
    EXPECT_EQ(r.console.screen().attr_at(at), shown ? colour1 : colour0);
  }
}

TEST(ChapterView, ChapterShorterThanAPageDrawsItsLinesOnly) {
  Reader r(make_book(2, [](unsigned c) { return c == 0 ? 5u : 30u; }, with_flags(0)),
           "Down,PgDn,End,Up,PgUp,Home");
  EXPECT_FALSE(r.run());
  EXPECT_EQ(r.word(Field::chapter_top), 0);
  for (unsigned l = 1; l <= 5; ++l) EXPECT_EQ(text_of(r, 1 + static_cast<int>(l)), line_text(1, l));
  for (int row = 7; row <= 23; ++row) EXPECT_EQ(text_of(r, row), "") << row;
  expect_marks(r, 1, false, 0x1E);
  expect_marks(r, 23, false, 0x1F);
  EXPECT_EQ(r.image.byte(Field::more_below), 0);
  // The short help line, and no line indicator even with its flag clear.
  EXPECT_EQ(r.row_text(24).find("PgUp"), std::string::npos);
  EXPECT_NE(r.row_text(24).find("prev. chapter"), std::string::npos);
  EXPECT_EQ(r.cells(0, 66, 79), std::string("\xC4\xC4 Chapter 1 \xBF"));
}

struct ScrollCase {
  const char* keys;
  unsigned top;
};

// 60 lines on a page of 22: Down stops at 38, where line 60 stands on row 23.
TEST(ChapterView, ScrollingKeysMoveTheTextAndItsMarks) {
  const ScrollCase cases[] = {
      {"", 0},           {"Down", 1},           {"Down*50", 38},       {"PgDn", 22},
      {"PgDn,PgDn", 38}, {"PgDn*2,PgUp", 16},   {"End", 38},           {"End,Home", 0},
      {"Down*3,Up", 2},  {"Up", 0},             {"PgUp", 0},           {"KP2,KP2,KP8", 1},
      {"KP3", 22},       {"KP1,KP7", 0},        {"Down,Ctrl+Up,Ctrl+Down,Ctrl+PgDn", 1},
  };
  for (const ScrollCase& tc : cases) {
    SCOPED_TRACE(tc.keys);
    Reader r(make_book(2, 60), tc.keys);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.word(Field::chapter_top), tc.top);
    EXPECT_EQ(text_of(r, 2), line_text(1, tc.top + 1));
    EXPECT_EQ(text_of(r, 23), line_text(1, tc.top + 22));
    EXPECT_EQ(text_of(r, 1), "");
    bool below = tc.top < 38;
    EXPECT_EQ(r.image.byte(Field::more_below), below ? 1 : 0);
    expect_marks(r, 1, tc.top > 0, 0x1E);
    expect_marks(r, 23, below, 0x1F);
    EXPECT_NE(r.row_text(24).find("PgUp"), std::string::npos);
  }
}

// End shows the last page however long the chapter, not a thousand lines further on.
TEST(ChapterView, EndShowsTheLastPageOfALongChapter) {
  for (const char* keys : {"End", "Down*5,End", "End,Up,End"}) {
    SCOPED_TRACE(keys);
    Reader r(make_book(1, 1800), keys);
    r.run();
    EXPECT_EQ(r.word(Field::chapter_top), 1778);
    EXPECT_EQ(text_of(r, 2), line_text(1, 1779));
    EXPECT_EQ(text_of(r, 23), line_text(1, 1800));
    EXPECT_EQ(r.image.byte(Field::more_below), 0);
    expect_marks(r, 23, false, 0x1F);
  }
}

struct StatusCase {
  const char* name;
  uint8_t flags;
  unsigned lines;
  const char* tail;
  const char* keys;
  int from_col;           // the border's cells from this column to the corner
  std::string expected;
};

TEST(ChapterView, StatusStandsInTheTopBorderFromTheRight) {
  const StatusCase cases[] = {
      {"chapter 3 at line 12", 0, 40, "3", "Down*11", 57,
       "\xC4\xC4\xC4 Chapter 3 Line 12 \xBF"},
      {"both flags set: only the border", 3, 40, "3", "Down*11", 57, std::string(22, '\xC4') + "\xBF"},
      {"chapter alone", 1, 40, "3", "Down*11", 66, "\xC4\xC4 Chapter 3 \xBF"},
      {"line alone", 2, 40, "3", "Down*11", 68, "\xC4\xC4 Line 12 \xBF"},
      // A shorter number gives the cells the longer one covered back to the border.
      {"line alone, Up from 10", 2, 40, "", "Down*9,Up", 68, "\xC4\xC4\xC4 Line 9 \xBF"},
      {"both, Up from 10", 0, 40, "", "Down*9,Up", 57, "\xC4\xC4\xC4\xC4 Chapter 1 Line 9 \xBF"},
      {"line alone, Home from 100", 2, 150, "", "Down*99,Home", 66,
       "\xC4\xC4\xC4\xC4\xC4 Line 1 \xBF"},
      {"line alone, PgUp from 10 after a full redraw", 2, 40, "", "Down*9,P,Esc,PgUp", 68,
       "\xC4\xC4\xC4 Line 1 \xBF"},
      {"a longer number covers the border again", 2, 40, "", "Down*9,Up,Down", 68,
       "\xC4\xC4 Line 10 \xBF"},
  };
  for (const StatusCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    Reader r(make_book(5, [&](unsigned) { return tc.lines; }, with_flags(tc.flags)), tc.keys);
    r.run(tc.tail);
    EXPECT_EQ(r.cells(0, tc.from_col, 79), tc.expected);
    // Only characters change: the border keeps colour #0 throughout.
    for (int col = tc.from_col; col <= 79; ++col)
      EXPECT_EQ(r.console.screen().attr_at(cell_offset(0, col)), colour0) << col;
  }
}

struct SwitchCase {
  const char* keys;
  unsigned chapter;  // selected, from 1
};

TEST(ChapterView, LeftAndRightReopenTheNeighbourFromItsFirstLine) {
  const SwitchCase cases[] = {
      {"Left", 1},          {"Down*3,Left", 1},         {"Right", 2},
      {"Right,Down,Left", 1}, {"Right*2,Down*2,Right", 3}, {"KP6,KP6,KP4", 2},
  };
  for (const SwitchCase& tc : cases) {
    SCOPED_TRACE(tc.keys);
    Reader r(make_book(3, 30), tc.keys);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(selected_chapter(r.image) + 1, tc.chapter);
    EXPECT_EQ(r.word(Field::chapter_top), 0);
    EXPECT_EQ(r.image.byte(Field::in_chapter_view), 1);
    EXPECT_EQ(text_of(r, 2), line_text(tc.chapter, 1));
    expect_marks(r, 1, false, 0x1E);
  }
}

TEST(ChapterView, EnterGoesToTheIndexWithTheChapterJustRead) {
  Reader r(make_book(3, 30), "Right,Down*4,Enter");
  EXPECT_FALSE(r.run());
  EXPECT_EQ(r.image.byte(Field::in_chapter_view), 0);
  EXPECT_EQ(selected_chapter(r.image), 1u);

  Reader back(make_book(3, 30), "Right,Down*4,Enter,Enter");
  back.run();
  EXPECT_EQ(back.image.byte(Field::in_chapter_view), 1);
  EXPECT_EQ(back.word(Field::chapter_top), 0);
  EXPECT_EQ(text_of(back, 2), line_text(2, 1));
}

TEST(ChapterView, EscEndsTheReader) {
  Reader r(make_book(3, 30), "Down,Esc");
  EXPECT_TRUE(r.run());
}

// Thousands of reopenings and view switches leave the reader where a short way there does.
TEST(ChapterView, ManySwitchesLeaveTheReaderAsItWas) {
  std::string many;
  for (int k = 0; k < 3000; ++k) many += "Right,Left,";
  for (int k = 0; k < 2000; ++k) many += "Enter,Enter,";
  many += "Right,Down*3";
  Reader long_way(make_book(3, 30), many);
  Reader short_way(make_book(3, 30), "Right,Down*3");
  long_way.run();
  short_way.run();
  EXPECT_EQ(long_way.console.screen().bytes(), short_way.console.screen().bytes());
  EXPECT_EQ(long_way.image.bytes().size(), short_way.image.bytes().size());
  EXPECT_TRUE(std::equal(long_way.image.bytes().begin(), long_way.image.bytes().end(),
                         short_way.image.bytes().begin()));
}

// Geometry the loader would refuse still keeps the text inside the frame.
TEST(ChapterView, TextStaysInsideTheFrame) {
  auto thirty = [](unsigned) { return 30u; };
  Reader small_frame(make_book(1, thirty, [](ProgramImage& head) { head.set_word(Field::frame_rows, 5); }));
  small_frame.run();
  for (int row = 2; row <= 6; ++row) EXPECT_EQ(text_of(small_frame, row), line_text(1, row - 1));
  EXPECT_EQ(small_frame.cells(7, 1, 78), std::string(78, '\xC4'));  // the bottom border
  EXPECT_EQ(small_frame.console.screen().attr_at(cell_offset(8, 1)), 0x07);  // the user's screen

  Reader no_page(make_book(1, thirty, [](ProgramImage& head) { head.set_word(Field::page_lines, 0); }));
  no_page.run();
  EXPECT_EQ(text_of(no_page, 2), line_text(1, 1));
  EXPECT_EQ(text_of(no_page, 3), "");
}

}  // namespace
}  // namespace quire
