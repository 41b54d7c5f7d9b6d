// Esc and the quit prompt: ending at once, or asking first and deciding by the
// character typed.
#include <gtest/gtest.h>

#include "support/test_book.h"
#include "views/quit_prompt.h"

namespace quire {
namespace {

using testing::make_book;
using testing::Reader;
using testing::stored_chars;

// Code page 437 line-drawing bytes. Each row is 15 cells wide: two border cells around 13, which
// the 11-character question fills with a blank on either side.
const std::string box_top = "\xDA" + std::string(13, '\xC4') + "\xBF";
const std::string box_middle = "\xB3 Quit (Y/N)? \xB3";
const std::string box_bottom = "\xC0" + std::string(13, '\xC4') + "\xD9";

BookImage book_asking(uint8_t confirm) {
  return make_book(5, [](unsigned) { return 3u; }, [confirm](ProgramImage& head) {
    head.set_byte(Field::confirm_quit, confirm);
    head.set_byte(Field::in_chapter_view, 0);
  });
}

TEST(QuitPrompt, EndsAtOnceUnlessAskedTo) {
  // Only a stored 1 asks. Other nonzero bytes end at once just as 0 does, so the setting is not a
  // plain true/false test.
  for (uint8_t confirm : {0, 2, 0xFF}) {
    SCOPED_TRACE(int{confirm});
    Reader r(book_asking(confirm), "Esc");
    EXPECT_TRUE(r.run());
    EXPECT_EQ(r.console.bells(), 0u);
    EXPECT_EQ(r.row_text(12), std::string(80, ' '));  // the user's screen is back
  }
}

TEST(QuitPrompt, DrawsTheBoxCentredOnTheAnchorAndBeeps) {
  Reader r(book_asking(1), "Y");
  const ScreenMemory& s = r.screen();
  EXPECT_TRUE(quit(r.ctx));
  EXPECT_EQ(r.console.bells(), 1u);
  // 17 cells are read for a 15-cell box, so a box one column off or too wide shows up in the
  // blanks at columns 31 and 47.
  EXPECT_EQ(stored_chars(s, 12, 31, 17), " " + box_top + " ");
  EXPECT_EQ(stored_chars(s, 13, 31, 17), " " + box_middle + " ");
  EXPECT_EQ(stored_chars(s, 14, 31, 17), " " + box_bottom + " ");
  for (int row = 12; row <= 14; ++row) {
    for (int col = 31; col <= 47; ++col) {
      const bool in_box = col >= 32 && col <= 46;
      const bool question = row == 13 && col >= 34 && col <= 44;
      // 0xF4 is 0x74 with the top bit set, and covers just the question's 11 characters: the left
      // border is at 32, a blank at 33, and the text runs from 34 to 44.
      const uint8_t expected = !in_box ? 0x07 : question ? 0xF4 : 0x74;
      EXPECT_EQ(s.attr_at(cell_offset(row, col)), expected) << row << "," << col;
    }
  }
  EXPECT_EQ(r.row_text(11), std::string(80, ' '));
  EXPECT_EQ(r.row_text(15), std::string(80, ' '));
}

TEST(QuitPrompt, FollowsTheAnchorNotTheOrigin) {
  BookImage book = make_book(1, [](unsigned) { return 1u; }, [](ProgramImage& head) {
    head.set_byte(Field::confirm_quit, 1);
    // The anchor is the box's centre cell: one row up and seven columns left of (1, 7) is (0, 0).
    // The origin on row 5 would show if the box were placed from it.
    head.set_word(Field::dialog_anchor, cell_offset(1, 7));
    head.set_word(Field::screen_origin, cell_offset(5, 0));
  });
  Reader r(std::move(book), "Y");
  EXPECT_TRUE(quit(r.ctx));
  EXPECT_EQ(stored_chars(r.screen(), 0, 0, 16), box_top + " ");
  EXPECT_EQ(stored_chars(r.screen(), 1, 0, 16), box_middle + " ");
  EXPECT_EQ(stored_chars(r.screen(), 2, 0, 16), box_bottom + " ");
}

TEST(QuitPrompt, DecidesByCharacterCode) {
  struct Case {
    const char* key;
    bool ends;
  };
  // In the hex keys the high byte is the key's scan code and the low byte its character. Only n or
  // N declines; a key with no character ends the program.
  const Case cases[] = {
      {"n", false}, {"N", false},
      {"0x1E4E", false},  // the A key's place, but N on this layout
      {"0x316E", false},
      {"Y", true},  {"y", true},  {"Esc", true}, {"Enter", true}, {"Space", true},
      {"0x3100", true},  // Alt+N: the N key, no character
      {"0x3179", true},  // the N key's place giving y
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Reader r(book_asking(1), c.key);
    // Cleared first, so that a 5 afterwards can only come from declining.
    r.image.set_byte(Field::redraw_level, 0);
    EXPECT_EQ(quit(r.ctx), c.ends);
    EXPECT_EQ(r.console.keys_left(), 0u);
    EXPECT_EQ(r.image.byte(Field::redraw_level), c.ends ? 0 : 5);
  }
}

TEST(QuitPrompt, DecliningRedrawsTheSameViewWithTheSameSelection) {
  // The reference run presses the same keys without the prompt. Two Downs take the selection from
  // row 1 to row 3.
  Reader plain(book_asking(1), "Down,Down");
  EXPECT_FALSE(plain.run("0"));
  Reader declined(book_asking(1), "Down,Down,Esc,n");
  EXPECT_FALSE(declined.run("0"));
  EXPECT_EQ(declined.console.bells(), 1u);
  EXPECT_EQ(declined.word(Field::selection_row), 3);
  // Compares attributes as well as characters, so leftover box colours would fail too.
  EXPECT_EQ(declined.screen().bytes(), plain.screen().bytes());  // the box is gone
  EXPECT_EQ(declined.image.byte(Field::in_chapter_view), 0);

  // The first Esc opens the prompt and the second answers it.
  Reader ended(book_asking(1), "Down,Esc,Esc");
  EXPECT_TRUE(ended.run("0"));
  EXPECT_EQ(ended.row_text(13), std::string(80, ' '));
}

}  // namespace
}  // namespace quire
