// Finding a text in either view: the Find box, where a search starts and ends, what it
// matches, how the match is shown, a miss, and n and N.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "image/selection.h"
#include "support/run_program.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;
using testing::make_book;
using testing::Reader;

constexpr uint8_t text_attr = 0x17;  // colour #1
constexpr uint8_t bar_attr = 0x30;   // colour #4
constexpr uint8_t box_attr = 0x74;   // colour #9

// The keys that type `text`, one item a character.
std::string typed(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (!out.empty()) out += ',';
    out += ch == ' ' ? std::string("Space") : ch == ',' ? std::string("Comma") : std::string(1, ch);
  }
  return out;
}

// `/`, the text, Enter.
std::string find(std::string_view text) { return "/," + typed(text) + ",Enter"; }

// The columns of a text row drawn in `attr`.
std::vector<int> columns_in(const Reader& r, int row, uint8_t attr) {
  std::vector<int> out;
  for (int col = 1; col <= 78; ++col)
    if (r.console.screen().attr_at(cell_offset(row, col)) == attr) out.push_back(col);
  return out;
}

std::vector<int> span_of(int from, int count) {
  std::vector<int> out;
  for (int k = 0; k < count; ++k) out.push_back(from + k);
  return out;
}

unsigned shown_chapter(const Reader& r) { return selected_chapter(r.image) + 1; }

// A book of chapters given as their stored lines.
BookImage book_of(const std::vector<std::vector<std::string>>& chapters) {
  BookImage head = default_image_head();
  std::vector<BookChapter> book;
  for (size_t c = 0; c < chapters.size(); ++c) {
    BookChapter ch{bytes_of("Part " + std::to_string(c + 1)), {}};
    for (const std::string& line : chapters[c]) ch.lines.push_back(bytes_of(line));
    book.push_back(std::move(ch));
  }
  WrittenImage written = write_image(head, book);
  EXPECT_EQ(written.error, "");
  return BookImage(std::move(written.value));
}

struct FoundCase {
  const char* what;
  const char* tail;
  std::string keys;
  unsigned chapter;  // from 1
  unsigned top;
  int row;           // the match's row on screen
  int column;        // its first cell
  int cells;
};

// Three chapters of 30 lines "cC lL" on pages of 22 lines.
TEST(Find, OpensTheMatchAtItsLineAndPaintsItInTheBarColour) {
  const FoundCase cases[] = {
      {"in a later chapter", "", find("c3 l5"), 3, 4, 2, 1, 5},
      {"letters of either case", "", find("C3 L5"), 3, 4, 2, 1, 5},
      {"inside a line", "", find("2 l1"), 2, 0, 2, 2, 4},
      {"after the top line, not on it", "", find("c1 l1"), 1, 8, 3, 1, 5},
      {"wrapping past the book's end", "3", find("c1 l2"), 1, 1, 2, 1, 5},
      {"on the last page", "", find("c2 l29"), 2, 8, 22, 1, 6},
      {"from the index, its selected chapter's first line", "0", find("c1 l1"), 1, 0, 2, 1, 5},
      {"from the index, a later chapter", "0,Down", find("c1 l3"), 1, 2, 2, 1, 5},
  };
  for (const FoundCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    Reader r(make_book(3, 30), tc.keys);
    EXPECT_FALSE(r.run(tc.tail));
    EXPECT_EQ(r.image.byte(Field::in_chapter_view), 1);
    EXPECT_EQ(shown_chapter(r), tc.chapter);
    EXPECT_EQ(r.word(Field::chapter_top), tc.top);
    EXPECT_EQ(columns_in(r, tc.row, bar_attr), span_of(tc.column, tc.cells));
    for (int row = 2; row <= 23; ++row) {
      if (row == tc.row) continue;
      EXPECT_TRUE(columns_in(r, row, bar_attr).empty()) << row;
    }
  }
}

// Only the top line holds the text: the search wraps round to it last.
TEST(Find, TheSearchComesBackToTheTopLineLast) {
  Reader r(book_of({{"alpha", "beta", "gamma"}, {"delta"}}), find("alpha"));
  EXPECT_FALSE(r.run());
  EXPECT_EQ(shown_chapter(r), 1u);
  EXPECT_EQ(columns_in(r, 2, bar_attr), span_of(1, 5));
  EXPECT_EQ(r.console.bells(), 0u);
}

TEST(Find, TheSelectionFollowsTheChapterAsLeftAndRightMoveIt) {
  // 30 chapters on pages of 22: chapter 27 is reached by moving the bar down, so the
  // list scrolls just far enough; back in the index that chapter is highlighted.
  Reader r(make_book(30, 3), find("c27 l2") + ",Enter");
  EXPECT_FALSE(r.run());
  EXPECT_EQ(r.image.byte(Field::in_chapter_view), 0);
  EXPECT_EQ(r.word(Field::index_top), 5);
  EXPECT_EQ(r.word(Field::selection_row), 22);
  EXPECT_NE(r.row_text(23).find("Subject 27"), std::string::npos);
}

TEST(Find, MatchesTheTextAsShownWithinOneStoredLine) {
  // Codes show nothing and runs show blanks; ## shows one #, ~ with two digits is a code.
  struct Case {
    const char* text;
    bool found;
    int column, cells;
  } cases[] = {
      {"mered fox   ju", true, 3, 14},
      {"jumps a#b", true, 15, 9},
      {"a#b ", false, 0, 0},  // the blanks that fill the row are not the line's
      {"#5", false, 0, 0},
      {"~1e", false, 0, 0},
      {"abcdef", false, 0, 0},
      {"abc def", false, 0, 0},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.text);
    Reader r(book_of({{"first", "Name#5Red#1 Fox\xE3jumps ~1Ea##b", "abc", "def"}}), find(tc.text));
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.console.bells(), tc.found ? 0u : 1u);
    if (tc.found) {
      EXPECT_EQ(columns_in(r, 3, bar_attr), span_of(tc.column, tc.cells));
    } else {
      EXPECT_EQ(r.cells(13, 20, 58), std::string(15, ' ') + "Not found" + std::string(15, ' '));
    }
  }
}

// A stored line wider than a row goes on in the next one; a match follows it there,
// across the break too, and the lines after it stand a row lower.
// Capitals and small letters alike, every letter from A to Z either way.
TEST(Find, FoldsEveryLetter) {
  const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", lower = "abcdefghijklmnopqrstuvwxyz";
  struct Case {
    std::vector<std::string> lines;
    std::string text;
    int column, cells;
  } cases[] = {
      {{"first", "the ZEBRA"}, "zebra", 5, 5},
      {{"first", "an aardvark"}, "AARDVARK", 4, 8},
      {{"first", lower, upper}, upper, 1, 26},  // the small letters come first
      {{"first", upper, lower}, lower, 1, 26},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.text);
    Reader r(book_of({tc.lines}), find(tc.text));
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.console.bells(), 0u);
    EXPECT_EQ(columns_in(r, 3, bar_attr), span_of(tc.column, tc.cells));
  }
}

TEST(Find, AMatchInALineWiderThanARowIsPaintedWhereItsCellsShow) {
  const std::string wide = std::string(74, '.') + "needle" + std::string(4, '.') + "pin" + std::string(5, '.');
  struct Case {
    const char* text;
    int row, from, to;    // the cells painted on the first of the match's rows
    int next_row, until;  // on the row after it, columns 1 to `until`, if any
  } cases[] = {
      {"needle", 3, 75, 78, 4, 2},
      {"pin", 4, 7, 9, 0, 0},
      {"after", 5, 1, 5, 0, 0},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.text);
    Reader r(book_of({{"first", wide, "after", "last"}}), find(tc.text));
    EXPECT_FALSE(r.run());
    EXPECT_EQ(columns_in(r, tc.row, bar_attr), span_of(tc.from, tc.to - tc.from + 1));
    EXPECT_EQ(columns_in(r, tc.row + 1, bar_attr), span_of(1, tc.next_row ? tc.until : 0));
  }
}

TEST(Find, TheBoxTakesThirtyCharactersAndBackspace) {
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  Reader typing(make_book(1, 3), "/," + typed(thirty + "XYZ"));
  EXPECT_FALSE(typing.run());
  EXPECT_EQ(typing.cells(13, 19, 59), "\xB3 Find: " + thirty + "  \xB3");
  // The search is for the thirty characters kept.
  Reader found(book_of({{"first", "<" + thirty + ">"}}), find(thirty + "XYZ"));
  EXPECT_FALSE(found.run());
  EXPECT_EQ(columns_in(found, 3, bar_attr), span_of(2, 30));
  Reader edited(make_book(1, 3), "/," + typed("ab") + ",Backspace,Backspace,Backspace," + typed("c1 l3"));
  EXPECT_FALSE(edited.run());
  EXPECT_EQ(edited.cells(13, 20, 32), " Find: c1 l3 ");
}

TEST(Find, BoxesStandWhereTheQuitBoxStandsDrawnLikeIt) {
  // The default quit box, and one in double lines around an anchor moved to row 5.
  auto double_lines = [](ProgramImage& head) {
    const std::string edge(13, '\xCD');
    const std::string panel = "\xC9" + edge + "\xBB" + '\0' + "\xBA Quit (Y/N)? \xBA" + '\0' + "\xC8" + edge +
                              "\xBC" + '\0' + '\0';
    head.set_word(Field::dialog_anchor, cell_offset(5, 40));
    head.set_field_bytes(Field::quit_box, bytes_of(panel));
  };
  struct Case {
    std::function<void(ProgramImage&)> configure;
    const char* keys;
    int top, left, right;
    std::string corners, fill, side, label;
  } cases[] = {
      {{}, "/,a", 12, 19, 59, "\xDA\xBF\xC0\xD9", "\xC4", "\xB3", " Find: a"},
      {{}, "4", 12, 30, 48, "\xDA\xBF\xC0\xD9", "\xC4", "\xB3", " Chapter: 4"},
      {{}, "/,x,Enter", 12, 19, 59, "\xDA\xBF\xC0\xD9", "\xC4", "\xB3", std::string(15, ' ') + "Not found"},
      {double_lines, "/,a", 4, 20, 60, "\xC9\xBB\xC8\xBC", "\xCD", "\xBA", " Find: a"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.keys);
    Reader r(make_book(2, [](unsigned) { return 30u; }, tc.configure), tc.keys);
    EXPECT_FALSE(r.run());
    const int width = tc.right - tc.left - 1;
    std::string fill;
    for (int k = 0; k < width; ++k) fill += tc.fill;
    EXPECT_EQ(r.cells(tc.top, tc.left, tc.right), tc.corners.substr(0, 1) + fill + tc.corners.substr(1, 1));
    EXPECT_EQ(r.cells(tc.top + 2, tc.left, tc.right), tc.corners.substr(2, 1) + fill + tc.corners.substr(3, 1));
    EXPECT_EQ(r.cells(tc.top + 1, tc.left, tc.left) + r.cells(tc.top + 1, tc.right, tc.right), tc.side + tc.side);
    EXPECT_EQ(r.cells(tc.top + 1, tc.left + 1, tc.left + static_cast<int>(tc.label.size())), tc.label);
    for (int row = tc.top; row <= tc.top + 2; ++row)
      for (int col = tc.left; col <= tc.right; ++col) {
        uint8_t attr = r.console.screen().attr_at(cell_offset(row, col));
        // The cell where typing goes on shows the box's colours swapped.
        bool typing_mark = row == tc.top + 1 && col == tc.left + 1 + static_cast<int>(tc.label.size()) &&
                           tc.label.find("Not found") == std::string::npos;
        EXPECT_EQ(attr, typing_mark ? 0x47 : box_attr) << row << "," << col;
      }
  }
}

// The typing mark swaps the box's colours and keeps its bright bit: light red on grey
// marks the cell in grey on red, bright.
TEST(Find, TheTypingMarkKeepsTheBoxsBrightBit) {
  auto bright_box = [](ProgramImage& head) {
    head.set_field_bytes(Field::colours, Bytes{0x1E, 0x17, 0x1E, 0x17, 0x30, 0x4F, 0x1E, 0x1F, 0x70, 0x7C});
  };
  const std::pair<const char*, int> boxes[] = {{"/,a", 28}, {"4", 42}};  // the mark's column
  for (const auto& [keys, column] : boxes) {
    SCOPED_TRACE(keys);
    Reader r(make_book(2, [](unsigned) { return 30u; }, bright_box), keys);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.console.screen().attr_at(cell_offset(13, column)), 0x4F);
    EXPECT_EQ(r.console.screen().attr_at(cell_offset(13, column - 1)), 0x7C);
  }
}

TEST(Find, AMissBeepsAndShowsNotFoundUntilTheNextKeyWhichActsAsUsualButEsc) {
  Reader missed(make_book(2, 30), "Down*3," + find("nowhere"));
  EXPECT_FALSE(missed.run());
  EXPECT_EQ(missed.console.bells(), 1u);
  EXPECT_EQ(missed.word(Field::chapter_top), 3);
  EXPECT_EQ(shown_chapter(missed), 1u);
  EXPECT_EQ(missed.cells(13, 35, 43), "Not found");

  Reader then_down(make_book(2, 30), "Down*3," + find("nowhere") + ",Down");
  EXPECT_FALSE(then_down.run());
  EXPECT_EQ(then_down.word(Field::chapter_top), 4);
  EXPECT_EQ(then_down.cells(13, 1, 78), "c1 l16" + std::string(72, ' '));  // no trace of the box
  for (int row = 12; row <= 14; ++row) EXPECT_EQ(then_down.console.screen().char_at(cell_offset(row, 0)), 0xB3);

  // Esc only puts the notice away: the reader stays, on the page it showed; a second Esc
  // is the view's.
  Reader before(make_book(2, 30), "Down*3");
  before.run();
  Reader then_esc(make_book(2, 30), "Down*3," + find("nowhere") + ",Esc");
  EXPECT_FALSE(then_esc.run());
  EXPECT_EQ(then_esc.screen().bytes(), before.screen().bytes());
  EXPECT_EQ(then_esc.word(Field::chapter_top), 3);
  Reader then_esc_esc(make_book(2, 30), find("nowhere") + ",Esc,Esc");
  EXPECT_TRUE(then_esc_esc.run());

  Reader in_index(make_book(2, 30), find("nowhere") + ",Down");
  EXPECT_FALSE(in_index.run("0"));
  EXPECT_EQ(in_index.word(Field::selection_row), 2);
  EXPECT_EQ(in_index.cells(13, 19, 59), std::string(41, ' '));
}

TEST(Find, EscInTheBoxChangesNothing) {
  for (const char* tail : {"", "0"}) {
    SCOPED_TRACE(tail);
    Reader untouched(make_book(2, 30), "Down*2");
    untouched.run(tail);
    Reader escaped(make_book(2, 30), "Down*2,/," + typed("c2 l9") + ",Esc");
    EXPECT_FALSE(escaped.run(tail));
    EXPECT_EQ(escaped.screen().bytes(), untouched.screen().bytes());
    // Every field as it was, but the redraw level: the view redrew whole under the box.
    EXPECT_EQ(escaped.image.byte(Field::redraw_level), redraw::all);
    escaped.image.set_byte(Field::redraw_level, untouched.image.byte(Field::redraw_level));
    EXPECT_TRUE(std::ranges::equal(escaped.image.bytes(), untouched.image.bytes()));
    EXPECT_EQ(escaped.console.bells(), 0u);
  }
  // Nor does it forget the last search, which n then repeats.
  Reader r(make_book(3, 30), find("l7") + ",/," + typed("c3") + ",Esc,n");
  EXPECT_FALSE(r.run());
  EXPECT_EQ(shown_chapter(r), 2u);
  EXPECT_EQ(r.word(Field::chapter_top), 6);
}

struct RepeatCase {
  const char* what;
  const char* tail;
  std::string keys;
  unsigned chapter;
  unsigned top;
  int row;  // where the match stands
};

// "l7" stands on line 7 of each of three chapters; "l2" on lines 2 and 20 to 29 of one.
TEST(Find, NAndShiftNFindTheNextAndThePreviousMatch) {
  const RepeatCase cases[] = {
      {"n", "", find("l7") + ",n", 2, 6, 2},
      {"n, n", "", find("l7") + ",n,n", 3, 6, 2},
      {"n wraps", "", find("l7") + ",n,n,n", 1, 6, 2},
      {"N wraps back", "", find("l7") + ",N", 3, 6, 2},
      {"n, N", "", find("l7") + ",n,N", 1, 6, 2},
      {"a new search replaces the last", "", find("l7") + "," + find("c3 l1") + ",n", 3, 8, 3},
      {"Enter repeats the last search", "", find("l7") + ",/,Enter", 2, 6, 2},
      {"n in the index starts at the selected chapter", "", find("l7") + ",n,Enter,n", 2, 6, 2},
      {"N in the index starts before it", "", find("l7") + ",n,Enter,N", 1, 6, 2},
      {"from a scrolled page, after its top line", "", find("l7") + ",Down*5,n", 2, 6, 2},
      {"from a scrolled page, before its top line", "2", "Down*10," + find("c2 l1") + ",N", 2, 0, 2},
      // The page shown, not the match last found, is where n goes on from.
      {"from the page moved back above the match", "", find("l7") + ",Home,n", 1, 6, 2},
      {"from a later chapter opened since", "", find("l7") + ",Right,Right,n", 3, 6, 2},
      {"N from a later chapter opened since", "", find("l7") + ",Right,Right,N", 2, 6, 2},
  };
  for (const RepeatCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    Reader r(make_book(3, 30), tc.keys);
    EXPECT_FALSE(r.run(tc.tail));
    EXPECT_EQ(r.image.byte(Field::in_chapter_view), 1);
    EXPECT_EQ(shown_chapter(r), tc.chapter);
    EXPECT_EQ(r.word(Field::chapter_top), tc.top);
    EXPECT_FALSE(columns_in(r, tc.row, bar_attr).empty());
  }
}

TEST(Find, NMovesThroughMatchesOnTheLastPage) {
  // Line 2 holds "l2", and so do lines 20 to 29, all on the last page (lines 9 to 30,
  // rows 2 to 23): from the second match on, each n paints the next one down the page.
  std::string keys = find("l2");
  for (int n = 0; n <= 4; ++n, keys += ",n") {
    SCOPED_TRACE(keys);
    Reader r(make_book(1, 30), keys);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.word(Field::chapter_top), n == 0 ? 1 : 8);
    EXPECT_EQ(columns_in(r, n == 0 ? 2 : 12 + n, bar_attr), span_of(4, 2));
  }
}

TEST(Find, NAndShiftNDoNothingBeforeASearch) {
  for (const char* tail : {"", "0"}) {
    Reader untouched(make_book(2, 30), "Down");
    untouched.run(tail);
    Reader r(make_book(2, 30), "Down,n,N");
    EXPECT_FALSE(r.run(tail));
    EXPECT_EQ(r.screen().bytes(), untouched.screen().bytes());
    EXPECT_EQ(r.console.bells(), 0u);
  }
}

TEST(Find, TheMatchShowsUntilTheNextKey) {
  Reader r(make_book(2, 30), find("c1 l5") + ",x");
  EXPECT_FALSE(r.run());
  EXPECT_EQ(r.word(Field::chapter_top), 4);
  EXPECT_EQ(columns_in(r, 2, text_attr), span_of(1, 78));
}

// The program under --keys, as scripts drive it: the dump shows the chapter found, at its
// line, and the one gone to.
TEST(Find, TheProgramFindsAndGoesToUnderKeys) {
  BookImage image = make_book(5, 30);
  const std::string path = testing::temp_path("find.img");
  testing::write_book(path, image);
  const std::string run = std::string(QUIRE_BINARY) + " --book " + testing::shell_quote(path) + " --keys ";
  struct Case {
    std::string keys;
    int row;
    std::string shown;
  } cases[] = {
      {find("C4 L9"), 2, "c4 l9"},
      {find("c4 l9") + ",N", 2, "c4 l9"},
      {find("c4 l9") + ",Right," + find("c2 l29"), 22, "c2 l29"},  // wrapped, on the last page
      {"3,Enter", 2, "c3 l1"},
      {"9,9,Enter", 2, "c5 l1"},
      {"3,Enter,0,Enter", 2, "Subject 3"},  // the index, chapter 3 in its first row
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.keys);
    testing::ProgramResult r = testing::run_program(run + testing::shell_quote(tc.keys));
    ASSERT_EQ(r.status, 0) << r.err;
    size_t line_start = 0;
    for (int row = 0; row < tc.row; ++row) line_start = r.out.find('\n', line_start) + 1;
    std::string line = r.out.substr(line_start, r.out.find('\n', line_start) - line_start);
    EXPECT_NE(line.find(tc.shown), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace quire
