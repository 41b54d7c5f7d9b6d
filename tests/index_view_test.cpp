// The index view: its screen cell for cell, the moves of the bar and the list, the keys
// it acts on, and what a pass writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bind/images/image_head.h"
#include "bind/images/image_writer.h"
#include "reader/reader.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;
using testing::make_book;
using testing::Reader;

constexpr uint8_t frame_attr = 0x1E;  // colour #2
constexpr uint8_t entry_attr = 0x17;  // colour #3
constexpr uint8_t bar_attr = 0x30;    // colour #4
constexpr uint8_t help_keys_attr = 0x17;  // colour #1

std::string default_subject(unsigned chapter) { return "Subject " + std::to_string(chapter + 1); }

// The index as its layout lays it out for a test book titled " Test Book ": the frame
// over the whole screen, title centred on row 0, header at row 1 column 2, help line
// centred on row 24, entries from row 2 with the anchor in column 7, the bar over
// columns 4 to 75 of rows 2 to 23.
struct ExpectedIndex {
  ScreenMemory screen;

  void put(int row, int col, std::string_view s, uint8_t attr) {
    for (size_t k = 0; k < s.size(); ++k)
      screen.put_cell(cell_offset(row, col + static_cast<int>(k)), static_cast<uint8_t>(s[k]), attr);
  }

  ExpectedIndex(const std::vector<std::string>& subjects, unsigned top, unsigned row, bool numbered) {
    put(0, 0, "\xDA" + std::string(78, '\xC4') + "\xBF", frame_attr);
    for (int r = 1; r <= 23; ++r) put(r, 0, "\xB3" + std::string(78, ' ') + "\xB3", frame_attr);
    put(24, 0, "\xC0" + std::string(78, '\xC4') + "\xD9", frame_attr);
    put(0, 34, " Test Book ", frame_attr);
    put(1, 2, numbered ? " Chapter Subject " : " Subject: ", frame_attr);
    int col = 14;
    const std::pair<std::string, uint8_t> help[] = {
        {" ", frame_attr}, {"\x18 \x19 PgUp PgDn Home End", help_keys_attr}, {"-scroll", frame_attr},
        {" Ret", help_keys_attr}, {"-select", frame_attr}, {" Esc", help_keys_attr}, {"-quit ", frame_attr}};
    for (const auto& [text, attr] : help) {
      put(24, col, text, attr);
      col += static_cast<int>(text.size());
    }
    for (unsigned k = 0; k < 22 && top + k < subjects.size(); ++k) {
      const int r = 2 + static_cast<int>(k);
      put(r, 3, std::string(68, ' '), entry_attr);
      std::string subject = subjects[top + k] + std::string(1, '\0');
      int from = 5;  // two cells left of the anchor
      if (numbered) {
        std::string number = std::to_string(top + k + 1);
        put(r, 8 - static_cast<int>(number.size()), number, entry_attr);
        from = 9;
      }
      // Clipped before the frame's right side in column 79.
      put(r, from, subject.substr(0, std::min<size_t>(subject.size(), 79 - from)), entry_attr);
    }
    for (int r = 2; r <= 23; ++r)
      for (int c = 4; c <= 75; ++c)
        screen.put_attr(cell_offset(r, c), static_cast<unsigned>(r - 1) == row ? bar_attr : entry_attr);
  }
};

std::vector<std::string> default_subjects(unsigned chapters) {
  std::vector<std::string> out;
  for (unsigned c = 0; c < chapters; ++c) out.push_back(default_subject(c));
  return out;
}

// The cells that differ, a few of them, as "row,col char/attr expected-got".
std::string differences(const ScreenMemory& expected, const ScreenMemory& got) {
  std::string out;
  int shown = 0;
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_columns; ++c) {
      ScreenOffset at = cell_offset(r, c);
      if (expected.char_at(at) == got.char_at(at) && expected.attr_at(at) == got.attr_at(at)) continue;
      if (shown++ < 8) {
        char line[64];
        std::snprintf(line, sizeof line, "[%d,%d %02X/%02X want %02X/%02X] ", r, c, got.char_at(at),
                      got.attr_at(at), expected.char_at(at), expected.attr_at(at));
        out += line;
      }
    }
  return out;
}

BookImage index_book(unsigned chapters, uint8_t flags, bool start_in_index = false) {
  return make_book(chapters, [](unsigned) { return 3u; }, [=](ProgramImage& head) {
    head.set_byte(Field::display_flags, flags);
    if (start_in_index) head.set_byte(Field::in_chapter_view, 0);
  });
}

struct LayoutCase {
  unsigned chapters;
  uint8_t flags;
  const char* tail;
  const char* keys;
  unsigned top, row;
};

TEST(IndexView, ShowsTheLayoutAfterEveryMove) {
  const LayoutCase cases[] = {
      {1, 0x03, "0", "", 0, 1},
      {1, 0x00, "0", "Down,Up,End,PgDn,PgUp,Home", 0, 1},
      {5, 0x03, "0", "Down*9", 0, 5},
      {5, 0x00, "0", "End", 0, 5},
      {5, 0x01, "0", "PgDn", 0, 5},  // bit 0 alone leaves the numbers on
      {5, 0x03, "0", "End,Up", 0, 4},
      {5, 0x03, "0", "PgDn,PgUp", 0, 1},
      {5, 0x02, "0", "End,Home", 0, 1},
      {22, 0x03, "0", "End", 0, 22},
      {22, 0x00, "0", "Down*30", 0, 22},
      {23, 0x00, "0", "End", 1, 22},
      {23, 0x03, "0", "End,Up*21", 1, 1},
      {23, 0x03, "0", "End,Up*22", 0, 1},
      {60, 0x00, "0", "Down*21", 0, 22},
      {60, 0x00, "0", "Down*22", 1, 22},  // the list scrolls, the bar stays on the last row
      {60, 0x03, "0", "Down*25,Up*22", 3, 1},
      {60, 0x03, "0", "PgDn", 1, 22},
      {60, 0x03, "0", "PgDn,PgDn", 23, 22},
      {60, 0x00, "0", "End", 38, 22},
      {60, 0x03, "0", "End,PgUp", 37, 1},
      {60, 0x03, "0", "End,PgUp,PgUp", 15, 1},
      {60, 0x00, "0", "End,Home", 0, 1},
      // The keypad's digits act by scan code, like the keys they share it with.
      {60, 0x03, "0", "KP2*3,KP8", 0, 3},
      {60, 0x03, "0", "KP3,KP3,KP9", 22, 1},
      {60, 0x00, "0", "KP1", 38, 22},
      {60, 0x00, "0", "KP1,KP7", 0, 1},
      // A start at chapter n shows it in the first row, however few follow it.
      {5, 0x03, "4", "", 3, 1},
      {5, 0x00, "4", "Up", 2, 1},
      {60, 0x00, "50", "", 49, 1},
      {60, 0x03, "50", "End", 49, 11},
      {60, 0x00, "65", "", 59, 1},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.chapters) + " chapters, tail " + c.tail + ", keys " + c.keys);
    const bool numbered = (c.flags & 0x02) == 0;
    Reader r(index_book(c.chapters, c.flags, std::string_view(c.tail) != "0"), c.keys);
    EXPECT_FALSE(r.run(c.tail));
    EXPECT_EQ(r.image.byte(Field::in_chapter_view), 0);
    EXPECT_EQ(r.word(Field::index_top), c.top);
    EXPECT_EQ(r.word(Field::selection_row), c.row);
    ExpectedIndex expected(default_subjects(c.chapters), c.top, c.row, numbered);
    EXPECT_EQ(differences(expected.screen, r.screen()), "");
  }
}

TEST(IndexView, WritesSubjectsByteForByteAndClipsThemAtTheFrame) {
  const std::vector<std::string> subjects = {"#1a##b~E1", std::string(100, 'L'), "", "next"};
  for (bool numbered : {false, true}) {
    SCOPED_TRACE(numbered ? "numbered" : "plain");
    BookImage head = default_image_head();
    set_title(head, bytes_of(" Test Book "));
    head.set_byte(Field::display_flags, numbered ? 0x00 : 0x02);
    std::vector<BookChapter> book;
    for (const std::string& s : subjects) book.push_back({bytes_of(s), {bytes_of("line")}});
    WrittenImage written = write_image(head, book);
    ASSERT_EQ(written.error, "");
    Reader r(BookImage(std::move(written.value)));
    EXPECT_FALSE(r.run("0"));
    ExpectedIndex expected(subjects, 0, 1, numbered);
    EXPECT_EQ(differences(expected.screen, r.screen()), "");
    EXPECT_EQ(r.screen().char_at(cell_offset(3, 79)), 0xB3);
  }
}

TEST(IndexView, DrawsFromTheOriginAndStaysOnTheScreen) {
  BookImage book = make_book(60, [](unsigned) { return 1u; }, [](ProgramImage& head) {
    head.set_word(Field::screen_origin, cell_offset(20, 40));
    head.set_word(Field::page_lines, 60000);
    head.set_word(Field::bar_width, 60000);
    head.set_word(Field::entry_width, 60000);
  });
  Reader r(std::move(book), "End,PgUp,Down,Home");
  EXPECT_FALSE(r.run("0"));
  EXPECT_EQ(r.word(Field::index_top), 0);
  EXPECT_EQ(r.screen().char_at(cell_offset(20, 40)), 0xDA);
  EXPECT_EQ(r.screen().char_at(cell_offset(20, 79)), 0xC4);  // the frame runs on in memory
  // The subject two cells left of the anchor at row 22 column 47.
  EXPECT_EQ(r.cells(22, 45, 54), std::string("Subject 1") + '\0');
  for (int row = 1; row < 20; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(r.row_text(row), std::string(80, ' '));
    EXPECT_EQ(r.screen().attr_at(cell_offset(row, 40)), 0x07);
  }
}

// A scripted console that hands the screen to the test as a chosen key is taken, that
// is after the pass before that key has drawn and before the key acts.
class WatchedConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  KeyEvent read_key() override {
    KeyEvent key = ScriptedConsole::read_key();
    if (taken_++ == watched_key && on_key) on_key(screen());
    return key;
  }
  size_t watched_key = 0;
  std::function<void(ScreenMemory&)> on_key;

 private:
  size_t taken_ = 0;
};

using WatchedReader = testing::ReaderOn<WatchedConsole>;

constexpr uint8_t poison = 0x01;

// Runs the keys, marking every character byte as the last key is taken; returns how
// many character bytes the rest of the run wrote and the rows whose attributes changed.
struct PassWrites {
  size_t chars_written = 0;
  std::vector<int> rows_with_new_attrs;
};

PassWrites writes_of_last_key(BookImage book, std::string_view keys, size_t key_count) {
  WatchedReader r(std::move(book), keys);
  ScreenMemory before;
  r.console.watched_key = key_count - 1;
  r.console.on_key = [&](ScreenMemory& s) {
    for (size_t k = 0; k < screen_bytes; k += 2) s.put(k, poison);
    before = s;
  };
  EXPECT_FALSE(r.run("0"));
  PassWrites w;
  const ScreenMemory& after = r.console.screen();
  for (size_t k = 0; k < screen_bytes; k += 2) w.chars_written += after.at(k) != poison;
  for (int row = 0; row < screen_rows; ++row)
    for (int col = 0; col < screen_columns; ++col)
      if (after.attr_at(cell_offset(row, col)) != before.attr_at(cell_offset(row, col))) {
        w.rows_with_new_attrs.push_back(row);
        break;
      }
  return w;
}

TEST(IndexView, MovingTheBarInsideThePageWritesAttributesOnly) {
  struct Case {
    unsigned chapters;
    const char* keys;
    size_t key_count;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {5, "Down", 1, {2, 3}},
      {5, "End,Up", 2, {5, 6}},
      {60, "Down*10,Down", 11, {12, 13}},
      {5, "PgDn", 1, {2, 6}},
      {60, "Up", 1, {}},  // at the top already: nothing moves
      {5, "F1", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    PassWrites w = writes_of_last_key(index_book(c.chapters, 0x03), c.keys, c.key_count);
    EXPECT_EQ(w.chars_written, 0u);
    EXPECT_EQ(w.rows_with_new_attrs, c.rows);
  }
}

TEST(IndexView, RedrawsTheListWhenTheLevelAsksForIt) {
  // Scrolling, Home (even on the first page) and a declined quit redraw the whole view;
  // the measure sees their character writes.
  struct Case {
    const char* keys;
    size_t key_count;
  };
  for (const Case& c : {Case{"Down*22", 22}, Case{"Home", 1}, Case{"End,Home", 2}, Case{"End,Up*22", 23}}) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(writes_of_last_key(index_book(60, 0x03), c.keys, c.key_count).chars_written, screen_bytes / 2);
  }
  BookImage asking = make_book(5, [](unsigned) { return 3u; },
                                  [](ProgramImage& head) { head.set_byte(Field::confirm_quit, 1); });
  EXPECT_EQ(writes_of_last_key(std::move(asking), "Esc,n", 1).chars_written, screen_bytes / 2);
}

TEST(IndexView, PrintKeyActsByScanCodeWhenPrintingIsEnabled) {
  struct Case {
    const char* key;
    uint8_t print_enabled;
    bool opens;
  };
  const Case cases[] = {
      {"P", 1, true},       {"p", 1, true},       {"0x1950", 1, true},
      {"0x1910", 1, true},  // Ctrl+P
      {"0x1900", 1, true},  // Alt+P
      {"0x2050", 1, false},  // a P character on another key
      {"P", 0, false},      {"P", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " with print_enabled " + std::to_string(c.print_enabled));
    Reader r(make_book(5, [](unsigned) { return 3u; },
                       [&](ProgramImage& head) { head.set_byte(Field::print_enabled, c.print_enabled); }),
             c.key);
    EXPECT_FALSE(r.run("0"));
    EXPECT_EQ(r.console.keys_left(), 0u);
    // The dialog, and the view after it, ask for a whole redraw; an ignored key leaves 0.
    EXPECT_EQ(r.image.byte(Field::redraw_level), c.opens ? 5 : 0);
    EXPECT_EQ(r.word(Field::selection_row), 1);
  }
}

TEST(IndexView, EnterOpensTheSelectedChapter) {
  Reader r(index_book(60, 0x03), "Down*30,Enter");
  EXPECT_FALSE(r.run("0"));
  EXPECT_EQ(r.image.byte(Field::in_chapter_view), 1);
  EXPECT_EQ(r.word(Field::chapter_text), r.image.find_chapter(30).start);
  EXPECT_EQ(r.word(Field::chapter_lines), 3);
  EXPECT_EQ(r.word(Field::chapter_top), 0);
  // Back in the index, the chapter just read is highlighted where it was.
  Reader back(index_book(60, 0x03), "Down*30,Enter,Enter");
  EXPECT_FALSE(back.run("0"));
  EXPECT_EQ(back.image.byte(Field::in_chapter_view), 0);
  ExpectedIndex expected(default_subjects(60), 9, 22, false);
  EXPECT_EQ(differences(expected.screen, back.screen()), "");
}

}  // namespace
}  // namespace quire
