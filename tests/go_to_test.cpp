// Going to a chapter by its number from either view: the Chapter box and where Enter
// leads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "image/selection.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::make_book;
using testing::Reader;

// Inside the Chapter box's sides, on the anchor's row.
std::string box_text(const Reader& r) { return r.cells(13, 31, 47); }

struct GoToCase {
  const char* keys;
  const char* tail;
  bool chapter_view;
  unsigned index_top;
  unsigned selection_row;
};

// Five chapters of 30 lines, starting in the first chapter (tail "") or the index ("0").
TEST(GoTo, EnterOpensTheChapterTypedAsTheCommandLineWould) {
  const GoToCase cases[] = {
      {"3,Enter", "", true, 2, 1},
      {"3,Enter", "0", true, 2, 1},
      {"0,Enter", "", false, 0, 1},         // the index, the selection kept
      {"Right,0,Enter", "", false, 0, 2},
      {"9,Enter", "", true, 4, 1},          // past the last: the last chapter
      {"9*9,Enter", "0", true, 4, 1},
      {"0,0,3,Enter", "", true, 2, 1},
      {"4,2,Backspace,Enter", "", true, 3, 1},
      {"#,Enter", "", true, 2, 1},          // Shift and 3: the key's digit
      {"Down*2,2,Enter", "0", true, 1, 1},  // the bar moved, the number decides
      {"3,Enter,Down*4,1,Enter", "", true, 0, 1},
  };
  for (const GoToCase& tc : cases) {
    SCOPED_TRACE(std::string(tc.keys) + " from tail " + tc.tail);
    Reader r(make_book(5, 30), tc.keys);
    EXPECT_FALSE(r.run(tc.tail));
    EXPECT_EQ(r.image.byte(Field::in_chapter_view), tc.chapter_view ? 1 : 0);
    EXPECT_EQ(r.word(Field::index_top), tc.index_top);
    EXPECT_EQ(r.word(Field::selection_row), tc.selection_row);
    if (tc.chapter_view) {
      EXPECT_EQ(r.word(Field::chapter_top), 0);
      std::string first_line = "c" + std::to_string(selected_chapter(r.image) + 1) + " l1";
      EXPECT_EQ(r.cells(2, 1, static_cast<int>(first_line.size()) + 1), first_line + " ");
    }
  }
}

TEST(GoTo, TheBoxTakesFiveDigitsOfTheTopRowAndBackspace) {
  struct Case {
    const char* keys;
    std::string shown;
  } cases[] = {
      {"3", " Chapter: 3      "},
      {"1,2,3,4,5,6,7", " Chapter: 12345  "},
      {"1,2,Backspace", " Chapter: 1      "},
      {"1,Backspace,Backspace,7", " Chapter: 7      "},
      // Letters, the keypad and other keys type nothing here.
      {"2,a,KP5,KP3,Down,Space,P", " Chapter: 2      "},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.keys);
    Reader r(make_book(5, 30), tc.keys);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(box_text(r), tc.shown);
    EXPECT_EQ(r.word(Field::chapter_top), 0);
  }
}

TEST(GoTo, TheKeypadKeepsItsMovesAndAnEmptyOrEscapedBoxChangesNothing) {
  for (const char* tail : {"", "0"}) {
    SCOPED_TRACE(tail);
    // KP3 is PgDn: a page down in the chapter, the bar to the last of five chapters.
    Reader untouched(make_book(5, 30), "KP3");
    untouched.run(tail);
    EXPECT_EQ(untouched.word(Field::chapter_top), *tail ? 0 : 8);
    EXPECT_EQ(untouched.word(Field::selection_row), *tail ? 5 : 1);
    for (const char* keys : {"KP3,4,Esc", "KP3,4,2,Esc", "KP3,4,Backspace,Enter"}) {
      SCOPED_TRACE(keys);
      Reader r(make_book(5, 30), keys);
      EXPECT_FALSE(r.run(tail));
      EXPECT_EQ(r.screen().bytes(), untouched.screen().bytes());
      EXPECT_EQ(r.word(Field::chapter_top), untouched.word(Field::chapter_top));
      EXPECT_EQ(r.word(Field::selection_row), untouched.word(Field::selection_row));
      EXPECT_EQ(r.word(Field::index_top), untouched.word(Field::index_top));
    }
  }
}

}  // namespace
}  // namespace quire
