// Start-up and exit: the command tail, the monochrome table, the saved screen and cursor.
#include <gtest/gtest.h>

#include "reader/command_tail.h"
#include "reader/reader.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::make_book;
using testing::Reader;

TEST(CommandTail, FirstNumberOnly) {
  struct Case {
    std::string tail;
    std::optional<uint16_t> number;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"no digits here", std::nullopt},
      {"3", 3},
      {"0", 0},
      {"/x12y", 12},      // text before the number is passed over
      {"-3", 3},          // so is a minus sign
      {"4 7", 4},         // later numbers are not read
      {"\t5", std::nullopt},  // a byte below 0x20 ends the scan
      {"ab\r9", std::nullopt},
      {"65536", 0},       // 16-bit arithmetic wraps
      {"65539", 3},
      {"007", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(scan_command_tail(c.tail), c.number) << "tail '" << c.tail << "'";
}

struct StartCase {
  const char* tail;
  bool chapter_view;
  uint16_t index_top;
};

TEST(StartUp, CommandTailChoosesTheView) {
  const StartCase cases[] = {
      {"", true, 0},      // the stored start view: the chapter view on chapter 1
      {"0", false, 0},    // the index
      {"3", true, 2},     // chapter 3
      {"9", true, 4},     // clamped to the last of 5 chapters
      {"/a12b", true, 4}, // 12, clamped
      {"\t3", true, 0},   // the tab ends the scan
      {"65536", false, 0},
      {"65539", true, 2},
  };
  for (const StartCase& c : cases) {
    Reader reader(make_book(5));
    ViewChange first = start_up(reader.ctx, c.tail);
    EXPECT_EQ(first == ViewChange::open_chapter, c.chapter_view) << c.tail;
    EXPECT_EQ(reader.word(Field::index_top), c.index_top) << c.tail;
    EXPECT_EQ(reader.word(Field::selection_row), 1) << c.tail;
    EXPECT_EQ(reader.image.byte(Field::redraw_level), 5);
  }
}

TEST(StartUp, StoredSelectionRowGivesWayToTheChapterAskedFor) {
  BookImage image = make_book(5, [](unsigned) { return 3u; },
                                 [](ProgramImage& head) { head.set_word(Field::selection_row, 3); });
  Reader r(std::move(image));
  start_up(r.ctx, "4");
  // Row 3 from index_top 3 would select chapter 6 of 5: the row becomes 1.
  EXPECT_EQ(r.word(Field::index_top), 3);
  EXPECT_EQ(r.word(Field::selection_row), 1);
}

// A stored row that reaches exactly the last chapter stays; one row further gives way.
TEST(StartUp, StoredSelectionRowRightAtTheLastChapter) {
  struct Case {
    const char* tail;
    uint16_t stored_row, row;
    unsigned selected;  // the chapter number selected, from 1
  };
  const Case cases[] = {
      {"4", 2, 2, 5}, {"5", 2, 1, 5}, {"3", 3, 3, 5}, {"4", 3, 1, 4}, {"1", 5, 5, 5}, {"2", 5, 1, 2},
  };
  for (const Case& c : cases) {
    const uint16_t stored = c.stored_row;
    Reader r(make_book(5, [](unsigned) { return 3u; },
                       [stored](ProgramImage& head) { head.set_word(Field::selection_row, stored); }));
    SCOPED_TRACE(std::string("tail ") + c.tail + ", stored row " + std::to_string(stored));
    EXPECT_EQ(start_up(r.ctx, c.tail), ViewChange::open_chapter);
    EXPECT_EQ(r.word(Field::selection_row), c.row);
    EXPECT_EQ(r.word(Field::index_top) + r.word(Field::selection_row), c.selected);
  }
}

TEST(StartUp, MonochromeScreenTakesTheMonochromeTable) {
  Reader colour(make_book(2));
  start_up(colour.ctx, "");
  EXPECT_EQ(colour.word(Field::video_segment), 0xB800);
  EXPECT_EQ(colour.image.colour(4), 0x30);

  Reader mono(make_book(2));
  ScriptedConsole console(KeyScript{}, mono_video_mode);
  Context ctx{mono.image, console, mono.ports, mono.save_area};
  start_up(ctx, "");
  EXPECT_EQ(mono.word(Field::video_segment), 0xB000);
  auto colours = mono.image.field_bytes(Field::colours);
  auto mono_colours = mono.image.field_bytes(Field::mono_colours);
  EXPECT_TRUE(std::equal(colours.begin(), colours.end(), mono_colours.begin()));
}

TEST(StartUp, SavesScreenAndCursorAndHidesTheCursor) {
  Reader reader(make_book(2));
  ScreenMemory::Bytes user{};
  for (size_t k = 0; k < user.size(); ++k) user[k] = static_cast<uint8_t>(k * 7);
  reader.console.set_user_screen(user, 0x0A05, 0x0D0E);
  start_up(reader.ctx, "");
  EXPECT_EQ(reader.save_area.cells, user);
  EXPECT_EQ(reader.word(Field::saved_cursor_pos), 0x0A05);
  EXPECT_EQ(reader.word(Field::saved_cursor_shape), 0x0D0E);
  EXPECT_EQ(reader.console.cursor_shape(), 0x2000);
}

TEST(Exit, PutsTheUsersScreenAndCursorBack) {
  Reader reader(make_book(2), "Esc");
  ScreenMemory::Bytes user{};
  for (size_t k = 0; k < user.size(); ++k) user[k] = static_cast<uint8_t>(k * 13 + 1);
  reader.console.set_user_screen(user, 0x1803, 0x0607);
  ASSERT_TRUE(reader.run());
  EXPECT_EQ(reader.screen().bytes(), user);
  EXPECT_EQ(reader.console.cursor_pos(), 0x1803);
  EXPECT_EQ(reader.console.cursor_shape(), 0x0607);
}

TEST(Exit, SavedRegionFollowsScreenCellsAndOrigin) {
  // A book that saves only part of the screen, from an origin inside it, never reads or
  // writes outside the screen, however many cells it names.
  BookImage image = make_book(1, [](unsigned) { return 1u; }, [](ProgramImage& head) {
    head.set_word(Field::screen_origin, 3990);
    head.set_word(Field::screen_cells, 0xFFFF);
  });
  Reader reader(std::move(image));
  save_screen(reader.ctx);
  reader.screen().put(3998, 'X');
  restore_screen(reader.ctx);
  EXPECT_EQ(reader.screen().at(3998), ' ');
}

TEST(Reader, ManySwitchesLeaveTheReaderAsAfterStartUp) {
  Reader reader(make_book(5), "Enter*2000,Esc");
  EXPECT_TRUE(reader.run("2"));
  EXPECT_EQ(reader.word(Field::index_top), 1);
  EXPECT_EQ(reader.word(Field::selection_row), 1);
}

}  // namespace
}  // namespace quire
