// The terminal renderer read back by a real terminal emulator, in-process: after every
// update libvterm's screen must be the screen memory, in glyph, colours and cursor, on
// every terminal description quire supports that libvterm emulates, at 80x24, 80x25 and
// 120x40 (a terminal wider and taller than the screen, with a margin around it).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "books/builtin_book.h"
#include "host/book_loader.h"
#include "terminal/scroll_plan.h"
#include "host/scripted_console.h"
#include "reader/reader.h"
#include "support/random_keys.h"
#include "support/render_check.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::Glyphs;
using testing::RenderCheck;
using testing::RenderSetUp;

constexpr uint8_t frame = 0x1F, text = 0x17, status = 0x1E;
constexpr uint16_t hidden_at_home = 0;

struct Shown {
  ScreenMemory::Bytes cells;
  uint16_t cursor = hidden_at_home;
  bool hidden = true;
};

void put(ScreenMemory::Bytes& s, int row, int column, uint8_t ch, uint8_t attribute) {
  size_t k = static_cast<size_t>((row * screen_columns + column) * 2);
  s[k] = ch;
  s[k + 1] = attribute;
}

void write(ScreenMemory::Bytes& s, int row, int column, const std::string& t, uint8_t attribute) {
  for (size_t k = 0; k < t.size() && column + static_cast<int>(k) < screen_columns; ++k)
    put(s, row, column + static_cast<int>(k), static_cast<uint8_t>(t[k]), attribute);
}

// A chapter's page as the reader frames it: lines `first` on, a line of words each, in
// a single-line frame with the marks for more above and below, and the status row.
ScreenMemory::Bytes page(int first, bool more_above = true, bool more_below = true) {
  ScreenMemory::Bytes s = testing::blank_screen(text);
  for (int c = 0; c < screen_columns; ++c) {
    put(s, 0, c, 0xC4, frame);
    put(s, screen_rows - 1, c, 0xC4, frame);
  }
  put(s, 0, 0, 0xDA, frame);
  put(s, 0, 79, 0xBF, frame);
  put(s, screen_rows - 1, 0, 0xC0, frame);
  put(s, screen_rows - 1, 79, 0xD9, frame);
  write(s, 0, 30, " The guide ", status);
  for (int r = 1; r < screen_rows - 1; ++r) {
    put(s, r, 0, 0xB3, frame);
    put(s, r, 79, 0xB3, frame);
    // Words that differ from line to line, as a book's lines do.
    static const char* const words[] = {"the", "quire", "reads", "a", "chapter", "of", "lines", "frame",
                                        "screen", "every", "key", "moves", "text", "blue", "page"};
    int line = first + r - 1;
    std::string said = std::to_string(line);
    for (int w = 0; said.size() < static_cast<size_t>(20 + line * 13 % 50); ++w)
      said += std::string(" ") + words[(line * 7 + w * w * 3 + w) % 15];
    write(s, r, 2, said, text);
  }
  if (more_above) put(s, 1, 79, 0x1E, frame);
  if (more_below) put(s, screen_rows - 2, 79, 0x1F, frame);
  write(s, screen_rows - 1, 3, " Line " + std::to_string(first) + " ", status);
  return s;
}

using Steps = std::vector<Shown>;

struct Case {
  const char* name;
  std::function<Steps()> steps;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table{
      {"scrolls up and down of every distance",
       [] {
         Steps steps{{page(100)}};
         for (int d = 1; d < screen_rows - 2; ++d) {
           // The cursor shown on the status row after the scroll: reached from the scroll
           // region's foot, where a line feed would scroll the region again.
           steps.push_back({page(100 + d), static_cast<uint16_t>((screen_rows - 1) << 8 | (d % 3)), false});
           steps.push_back({page(100)});
         }
         return steps;
       }},
      {"a frame with marks coming and going",
       [] {
         return Steps{{page(1, false, true)}, {page(2, true, true)}, {page(3, true, false)},
                      {page(2, true, true)}, {page(1, false, false)}};
       }},
      {"blanks by background",
       [] {
         // Rows blank in one background over rows blank in another: only the last ones
         // erase as the last row does.
         ScreenMemory::Bytes s = page(5);
         for (int r = 10; r < screen_rows; ++r)
           for (int c = 0; c < screen_columns; ++c) put(s, r, c, ' ', r < 18 ? 0x17 : 0x07);
         ScreenMemory::Bytes t = s;
         for (int r = 14; r < screen_rows; ++r)
           for (int c = 0; c < screen_columns; ++c) put(t, r, c, ' ', r < 20 ? 0x40 : 0x1E);
         ScreenMemory::Bytes u = page(5);
         for (int r = 3; r < 9; ++r)
           for (int c = 40; c < screen_columns; ++c) put(u, r, c, ' ', 0x20 + (r % 2) * 0x30);
         return Steps{{page(5)}, {s}, {t}, {page(5)}, {u}, {testing::blank_screen(0x07)}, {u}};
       }},
      {"blink",
       [] {
         ScreenMemory::Bytes s = page(8);
         write(s, 5, 2, "blinking text", 0x9E);
         write(s, 6, 2, "   ", 0x87);
         ScreenMemory::Bytes t = s;
         write(t, 5, 2, "blinking text", 0x1E);
         return Steps{{page(8)}, {s}, {t}, {s}};
       }},
      {"line characters",
       [] {
         ScreenMemory::Bytes s = page(20);
         const uint8_t lines[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC, 0xC3, 0xB4, 0xC2, 0xC1, 0xC5, 0xB0, 0xB1, 0xB2, 0xDB};
         for (int r = 6; r < 12; ++r)
           for (size_t k = 0; k < sizeof lines; ++k) put(s, r, 20 + static_cast<int>(k) * 2, lines[k], 0x70 + (r % 3));
         return Steps{{page(20)}, {s}, {page(21)}, {s}};
       }},
      {"a dialog over the page and the cursor in it",
       [] {
         ScreenMemory::Bytes s = page(30);
         for (int r = 9; r < 15; ++r)
           for (int c = 20; c < 60; ++c) put(s, r, c, r == 9 || r == 14 ? 0xCD : ' ', 0x4F);
         write(s, 11, 24, "Find: zebra", 0x4F);
         return Steps{{page(30)}, {s, 11 << 8 | 35, false}, {s, 11 << 8 | 36, false}, {page(30)}};
       }},
  };
  return table;
}

std::string run_case(const Case& c, const RenderSetUp& set_up) {
  RenderCheck check(set_up);
  if (!check.ready()) return check.error();
  Steps steps = c.steps();
  for (size_t k = 0; k < steps.size(); ++k) {
    std::string fault = check.show(steps[k].cells, steps[k].cursor, steps[k].hidden);
    if (!fault.empty()) return "step " + std::to_string(k) + ": " + fault;
  }
  return "";
}

const int sizes[][2] = {{24, 80}, {25, 80}, {40, 120}};

TEST(TerminalRender, EveryCaseOnEveryTerminalAndSize) {
  for (const std::string& term : testing::emulated_terminals())
    for (auto size : sizes)
      for (Glyphs glyphs : {Glyphs::utf8, Glyphs::ascii_and_lines})
        for (const Case& c : cases()) {
          RenderSetUp set_up{term, size[0], size[1], glyphs};
          std::string fault = run_case(c, set_up);
          EXPECT_EQ(fault, "") << c.name << " on " << term << " at " << size[1] << "x" << size[0]
                               << (glyphs == Glyphs::utf8 ? " in UTF-8" : " in ASCII and lines");
        }
}

// Too small a terminal shows the notice alone; back at a size quire fits, the page is
// drawn whole again, centred in the larger terminal.
TEST(TerminalRender, TheNoticeAndResizes) {
  for (const std::string& term : testing::emulated_terminals()) {
    RenderCheck check(RenderSetUp{term, 25, 80, Glyphs::utf8});
    ASSERT_TRUE(check.ready()) << check.error();
    EXPECT_EQ(check.show(page(1), hidden_at_home, true), "") << term;
    check.resize(20, 60);
    EXPECT_EQ(check.show_notice("quire needs a terminal of at least 80x24;", "this one is 60x20"), "") << term;
    check.resize(40, 120);
    EXPECT_EQ(check.show(page(2), hidden_at_home, true), "") << term;
    check.resize(24, 80);
    EXPECT_EQ(check.show(page(2), 23 << 8 | 5, false), "") << term;
    EXPECT_EQ(check.show(page(3), 23 << 8 | 5, false), "") << term;
  }
}

// After a cell in colour, the margin around the screen at 120x40 and the notice of a
// terminal too small show their own colours, not that cell's.
TEST(TerminalRender, TheMarginAndTheNoticeAfterAColouredCell) {
  ScreenMemory::Bytes coloured = testing::blank_screen(0x07);
  for (size_t cell : {size_t{0}, coloured.size() / 2 - 1}) {  // the first cell and the last
    coloured[cell * 2] = 'X';
    coloured[cell * 2 + 1] = 0x4E;  // yellow on red
  }
  // Rows that end the screen blank in colour, which a terminal of the screen's size
  // would erase in one go.
  ScreenMemory::Bytes coloured_below = testing::blank_screen(0x07);
  for (size_t k = 20 * screen_columns * 2; k < coloured_below.size(); k += 2) coloured_below[k + 1] = 0x4E;
  for (const std::string& term : testing::emulated_terminals()) {
    RenderCheck check(RenderSetUp{term, 40, 120, Glyphs::utf8});
    ASSERT_TRUE(check.ready()) << check.error();
    EXPECT_EQ(check.show(coloured, hidden_at_home, true), "") << term;
    EXPECT_EQ(check.show(coloured_below, hidden_at_home, true), "") << term;
    check.resize(20, 60);
    EXPECT_EQ(check.show_notice("quire needs a terminal of at least 80x24;", "this one is 60x20"), "") << term;
    check.resize(40, 120);
    EXPECT_EQ(check.show(coloured, hidden_at_home, true), "") << term;
    check.resize(41, 121);
    EXPECT_EQ(check.show(page(4), hidden_at_home, true), "") << term;
  }
}

// A scroll of the text between the frame's rows costs a line of bytes, not a page.
TEST(TerminalRender, ScrollsAreSentAsScrolls) {
  for (const char* term : {"xterm-256color", "screen"}) {
    RenderCheck check(RenderSetUp{term, 25, 80, Glyphs::utf8});
    ASSERT_TRUE(check.ready()) << check.error();
    ASSERT_EQ(check.show(page(50), hidden_at_home, true), "");
    size_t whole = check.last_bytes();
    for (int d : {1, -1, 3, -3}) {
      ASSERT_EQ(check.show(page(50 + d), hidden_at_home, true), "");
      EXPECT_LT(check.last_bytes() * 4, whole) << term << " by " << d;
      ASSERT_EQ(check.show(page(50), hidden_at_home, true), "");
    }
  }
}

// The plan for text moved between the frame's rows: the distance it moved, in a region
// of the rows it spans, whichever way and however far.
TEST(ScrollPlan, FindsTheDistanceTheTextMoved) {
  std::array<bool, screen_rows> known;
  known.fill(true);
  for (int d = -12; d <= 12; ++d) {
    if (d == 0) continue;
    ScreenMemory::Bytes shown = page(100), wanted = page(100 + d);
    ScrollPlan plan = plan_scroll({shown, known, screen_rows}, wanted, true, true);
    EXPECT_EQ(plan.distance, d);
    EXPECT_GE(plan.top, 1) << d;  // the frame's top row stays
    EXPECT_LE(plan.bottom, screen_rows - 2) << d;
    EXPECT_EQ(plan_scroll({shown, known, screen_rows}, wanted, d < 0, d > 0).distance, 0)
        << "scrolled a way the terminal cannot, by " << d;
  }
  // Rows the terminal is not known to show are no source of a scroll.
  known.fill(false);
  EXPECT_FALSE(plan_scroll({page(100), known, screen_rows}, page(101), true, true).scrolls());
}

// Screens as the reader draws them under random keys (the long run's), on every terminal.
TEST(TerminalRender, RandomKeysOnTheGuide) {
  class Recording : public ScriptedConsole {
   public:
    Recording() : ScriptedConsole(KeyScript{}) {}
    KeyEvent read_key() override {
      shown.push_back({screen().bytes(), cursor_pos(), (cursor_shape() & 0x2000) != 0});
      pending = false;
      if (shown.size() == presses) {
        close({ConsoleClosed::Reason::keys_exhausted});
        return {};
      }
      if (last_was_esc) {
        last_was_esc = false;
        return KeyEvent{0x31, 'n'};
      }
      KeyEvent key = testing::random_key(rng);
      last_was_esc = key.scan == 0x01;
      return key;
    }
    // Keys come while the reader idles, as in the long run.
    bool key_waiting() override { return !closed() && pending; }
    void idle() override { pending = !closed(); }
    bool pending = false;
    std::vector<Shown> shown;
    size_t presses = 600;
    bool last_was_esc = false;
    std::mt19937 rng{20261221};
  };
  LoadedBook book = load_book_bytes(builtin_book());
  ASSERT_EQ(book.error, "");
  book.image.set_byte(Field::confirm_quit, 1);
  Recording console;
  testing::FakePorts ports;
  SaveArea save_area;
  Context ctx{book.image, console, ports, save_area};
  run_reader(ctx, "");
  ASSERT_EQ(console.shown.size(), console.presses);
  for (const std::string& term : testing::emulated_terminals())
    for (auto size : sizes) {
      RenderCheck check(RenderSetUp{term, size[0], size[1], Glyphs::utf8});
      ASSERT_TRUE(check.ready()) << check.error();
      for (size_t k = 0; k < console.shown.size(); ++k) {
        const Shown& s = console.shown[k];
        std::string fault = check.show(s.cells, s.cursor, s.hidden);
        if (!fault.empty()) {
          ADD_FAILURE() << term << " at " << size[1] << "x" << size[0] << ", key " << k << ": " << fault;
          break;
        }
      }
    }
}

// The fuzz target's sequences, from seeded random bytes.
TEST(TerminalRender, RandomScreenSequences) {
  std::mt19937 rng(7);
  for (int run = 0; run < 300; ++run) {
    std::vector<uint8_t> data(60 + rng() % 200);
    for (uint8_t& b : data) b = static_cast<uint8_t>(rng());
    std::string fault = testing::check_render_sequence(data.data(), data.size());
    EXPECT_EQ(fault, "") << "run " << run;
    if (!fault.empty()) break;
  }
}

}  // namespace
}  // namespace quire
