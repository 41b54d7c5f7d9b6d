// What a real terminal shows is quire's screen memory: for the same keys, every cell a
// tmux pane shows (glyph, colour, look) is the cell quire --keys dumps, drawn the way the
// terminal console draws it. Keys are sent as the raw bytes terminals send, in their
// several forms, so the decoding of every one is checked on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/images/image_head.h"
#include "bind/images/image_writer.h"
#include "support/pane_cells.h"
#include "support/run_program.h"
#include "support/test_book.h"
#include "support/tmux_pane.h"

namespace quire::testing {
namespace {

std::string write_book(const std::string& name, const ProgramImage& image) {
  std::string path = temp_path(name);
  write_file(path, std::string(image.bytes().begin(), image.bytes().end()));
  return path;
}

// 30 chapters of 40 lines: the index scrolls and every chapter is longer than a page.
// With both display flags clear, the index numbers its entries and the chapter view
// shows its chapter and line in the top border.
std::string long_book() {
  return write_book("long.book", make_book(30, [](unsigned) { return 40u; }, [](ProgramImage& head) {
                      head.set_byte(Field::display_flags, 0);
                    }));
}

// One chapter of 60 lines of prose, each unlike the next, so that moving rows on the
// terminal costs less than drawing them again; status and line number shown.
std::string prose_book() {
  BookImage head = default_image_head();
  head.set_byte(Field::display_flags, 0);
  const std::vector<std::string> words = {"the", "reader", "keeps", "every", "line", "of", "a", "chapter",
                                          "where", "its", "frame", "shows", "it", "scrolled", "by", "one"};
  BookChapter chapter{bytes_of("Prose"), {}};
  for (unsigned n = 0; n < 60; ++n) {
    std::string line(n % 5, ' ');
    for (unsigned w = 0; line.size() < 40 + (n * 7) % 30; ++w) line += words[(n * 5 + w * 3) % words.size()] + " ";
    while (line.back() == ' ') line.pop_back();
    chapter.lines.push_back(bytes_of(line));
  }
  std::vector<BookChapter> chapters{chapter};
  WrittenImage written = write_image(head, chapters);
  EXPECT_EQ(written.error, "");
  return write_book("prose.book", BookImage(std::move(written.value)));
}

char hex_digit(unsigned v) { return "0123456789ABCDEF"[v & 0xF]; }

// Chapter 1 shows all 256 attributes: line h holds the attributes 0xh0 to 0xhF, each as
// its own two hex digits and a blank, set with a ~ code (low nibble first).
std::string colour_book() {
  BookImage head = default_image_head();
  set_title(head, bytes_of(" Colours "));
  std::vector<BookChapter> chapters;
  BookChapter all{bytes_of("Every attribute"), {bytes_of("#4Every attribute, ~lh HL#1"), {}}};
  for (unsigned hi = 0; hi < 16; ++hi) {
    std::string line;
    for (unsigned lo = 0; lo < 16; ++lo)
      line += std::string{'~', hex_digit(lo), hex_digit(hi), hex_digit(hi), hex_digit(lo), ' '};
    all.lines.push_back(bytes_of(line));
  }
  chapters.push_back(std::move(all));
  chapters.push_back({bytes_of("Second"), {bytes_of("The second chapter.")}});
  WrittenImage written = write_image(head, chapters);
  EXPECT_EQ(written.error, "");
  return write_book("colours.book", BookImage(std::move(written.value)));
}

// quire --keys for the same book, arguments and keys, in cells.
ScreenDump dump_for(const std::vector<std::string>& args, const std::string& keys, bool mono) {
  std::string arguments = shell_quote(keys) + (mono ? " --mono" : "");
  for (const std::string& a : args) arguments += " " + shell_quote(a);
  return quire_dump(arguments);
}

std::string capability(const std::string& term, const std::string& name) {
  return run_program("tput -T " + shell_quote(term) + " " + name).out;
}

// What a terminal type draws, from its terminfo entry: the letters of its line-drawing
// set are the first of each pair in acsc.
PaneLook look_of(const std::string& term, bool utf8, Palette palette) {
  PaneLook look{palette, utf8, "", !capability(term, "civis").empty(), !capability(term, "blink").empty()};
  if (utf8) return look;
  std::string acsc = capability(term, "acsc");
  for (size_t k = 0; k < acsc.size(); k += 2) look.line_letters += acsc[k];
  return look;
}

struct Step {
  const char* bytes;  // what the terminal sends
  const char* key;    // the --keys item for the same key; empty: a key the PC never sees
  bool inert = false; // must leave the screen as it was
};

// Through the index, the printout dialog and a chapter, every key in the forms terminals
// send it: normal and application cursor keys, the keypad in application mode, the
// VT220 editing keys, Ctrl and Alt with letters, F-keys and modified arrows.
const Step walk[] = {
    {"\x1b[B", "down"}, {"\x1bOB", "down"}, {"\x1b[1;2B", "down"}, {"\x1bOr", "kp2"},
    {"\x1bOP", "f1", true}, {"\x1b[15~", "f5", true}, {"\x1b[24~", "f12", true},
    {"\x1b[1;5B", "ctrl+down", true}, {"\x1b[1;5A", "ctrl+up", true}, {"\x1b[1;3B", "", true},
    {"\x1b[6;5~", "ctrl+pgdn", true}, {"\x1b[1;5H", "ctrl+home", true}, {"\x01", "ctrl+a", true},
    {"\x1bx", "alt+x", true}, {"\x1b[3~", "del", true},
    {"\x1b[6~", "pgdn"}, {"\x1bOs", "kp3"}, {"\x1b[A", "up"}, {"\x1bOA", "up"}, {"\x1bOx", "kp8"},
    {"\x1b[5~", "pgup"}, {"\x1bOy", "kp9"}, {"\x1b[F", "end"}, {"\x1b[H", "home"},
    {"\x1bOF", "end"}, {"\x1bOH", "home"}, {"\x1b[4~", "end"}, {"\x1b[1~", "home"},
    {"\x1bOq", "kp1"}, {"\x1bOw", "kp7"}, {"\x1b[B", "down"},
    {"p", "p"}, {"\x1b", "esc"}, {"\x10", "ctrl+p"}, {"\x1b", "esc"}, {"\x1bP", "alt+p"}, {"\x1b", "esc"},
    {"\r", "enter"},
    {"\x1b[B", "down"}, {"\x1bOB", "down"}, {"\x1bOr", "kp2"}, {"\x1b[6~", "pgdn"},
    {"\x1bOP", "f1", true}, {"\x1b[21~", "f10", true}, {"\x1b[1;5B", "ctrl+down", true},
    {"\x1b[1;5D", "ctrl+left", true}, {"\x1b[1;5C", "ctrl+right", true}, {"\x1b[1;3A", "", true},
    {"\x1b[5;5~", "ctrl+pgup", true}, {"\x1b[1;5F", "ctrl+end", true}, {"\x1b[2~", "ins", true},
    {"\x17", "ctrl+w", true}, {"\x1bq", "alt+q", true}, {"\x1b[1;2P", "", true},
    {"\x1bOs", "kp3"}, {"\x1b[A", "up"}, {"\x1bOA", "up"}, {"\x1bOx", "kp8"}, {"\x1b[5~", "pgup"},
    {"\x1b[F", "end"}, {"\x1b[H", "home"}, {"\x1bOF", "end"}, {"\x1bOH", "home"}, {"\x1b[4~", "end"},
    {"\x1b[1~", "home"}, {"\x1bOq", "kp1"}, {"\x1bOw", "kp7"}, {"\x1bOy", "kp9"},
    {"\x1b[C", "right"}, {"\x1bOC", "right"}, {"\x1bOv", "kp6"}, {"\x1b[D", "left"},
    {"\x1bOD", "left"}, {"\x1bOt", "kp4"}, {"\x1b[B", "down"},
    {"p", "p"}, {"\x1b", "esc"},
    {"\r", "enter"},
};

TEST(TerminalScreen, EveryKeyShowsWhatTheScreenMemoryHolds) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  std::vector<std::string> args = {"--book", long_book(), "0"};
  PaneSetup setup;
  setup.args = args;
  setup.term = "xterm-256color";
  TmuxPane pane(setup);
  ShellScreen before = wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  ASSERT_EQ(pane_shows(pane, dump_for(args, "", false), PaneLook{}), "") << "at start";

  std::string keys;
  ScreenDump was = dump_for(args, "", false);
  for (const Step& step : walk) {
    if (*step.key) keys += (keys.empty() ? "" : ",") + std::string(step.key);
    SCOPED_TRACE("keys so far: " + keys);
    ScreenDump now = dump_for(args, keys, false);
    if (step.inert) {
      EXPECT_EQ(now.cells, was.cells) << "the reader itself acts on " << step.key;
    }
    pane.send_bytes(step.bytes);
    ASSERT_EQ(pane_shows(pane, now, PaneLook{}), "");
    was = now;
  }
  pane.send_bytes("\x1b");
  expect_shell_back(pane, before);
}

struct TerminalCase {
  const char* term;
  const char* lang;
  const char* no_color;
  Palette palette;
};

// Each terminal type and locale draws the frame, the text and the bar legibly: under a
// locale without UTF-8 the frame comes from the terminal's line-drawing set and the rest
// from ASCII stand-ins; without colours the monochrome table is used, as with --mono.
TEST(TerminalScreen, TerminalTypesAndLocalesDrawTheSameScreen) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const TerminalCase cases[] = {
      {"xterm-256color", "C.UTF-8", "", Palette::many}, {"xterm", "C.UTF-8", "", Palette::eight},
      {"screen", "C.UTF-8", "", Palette::eight},        {"xterm-256color", "C", "", Palette::many},
      {"xterm", "C", "", Palette::eight},               {"screen", "C", "", Palette::eight},
      {"vt100", "C.UTF-8", "", Palette::mono},          {"xterm-mono", "C.UTF-8", "", Palette::mono},
      {"vt100", "C", "", Palette::mono},                {"xterm-256color", "C.UTF-8", "1", Palette::mono},
  };
  std::vector<std::string> args = {"--book", colour_book(), "1"};
  for (const TerminalCase& c : cases) {
    SCOPED_TRACE(std::string("TERM=") + c.term + " LANG=" + c.lang + (*c.no_color ? " NO_COLOR=1" : ""));
    PaneSetup setup;
    setup.args = args;
    setup.term = c.term;
    setup.lang = c.lang;
    setup.no_color = c.no_color;
    TmuxPane pane(setup);
    TerminalAbilities can = abilities_of(c.term);
    ShellScreen before = wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane, can));
    PaneLook look = look_of(c.term, std::string(c.lang) == "C.UTF-8", c.palette);
    bool mono = c.palette == Palette::mono;
    EXPECT_EQ(pane_shows(pane, dump_for(args, "", mono), look), "") << "in the chapter";
    pane.send_bytes("\r");
    EXPECT_EQ(pane_shows(pane, dump_for(args, "enter", mono), look), "") << "in the index";
    pane.send_bytes("\x1b");
    expect_shell_back(pane, before, can);
  }
}

// Scrolling moves rows within the terminal's scroll region where it has one and redraws
// the rest: after each key every cell is still the screen memory's, on every type.
TEST(TerminalScreen, ScrolledChaptersShowTheSameScreenOnEveryType) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const TerminalCase cases[] = {
      {"xterm-256color", "C.UTF-8", "", Palette::many}, {"xterm", "C", "", Palette::eight},
      {"screen", "C.UTF-8", "", Palette::eight},        {"vt100", "C", "", Palette::mono},
      {"xterm-mono", "C.UTF-8", "", Palette::mono},
  };
  struct Step {
    const char* bytes;
    const char* keys;  // every key so far, for --keys
  };
  const Step steps[] = {{"\x1b[B", "Down"},           {"\x1b[B", "Down*2"},
                        {"\x1b[A", "Down*2,Up"},       {"\x1b[6~", "Down*2,Up,PgDn"},
                        {"\x1b[5~", "Down*2,Up,PgDn,PgUp"}, {"\x1b[F", "Down*2,Up,PgDn,PgUp,End"},
                        {"\x1b[A", "Down*2,Up,PgDn,PgUp,End,Up"}};
  std::vector<std::string> args = {"--book", prose_book(), "1"};
  for (const TerminalCase& c : cases) {
    SCOPED_TRACE(std::string("TERM=") + c.term + " LANG=" + c.lang);
    PaneSetup setup;
    setup.args = args;
    setup.term = c.term;
    setup.lang = c.lang;
    setup.record_output = true;
    TmuxPane pane(setup);
    TerminalAbilities can = abilities_of(c.term);
    ShellScreen before = wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane, can));
    PaneLook look = look_of(c.term, std::string(c.lang) == "C.UTF-8", c.palette);
    bool mono = c.palette == Palette::mono;
    ASSERT_EQ(pane_shows(pane, dump_for(args, "", mono), look), "");
    for (const Step& step : steps) {
      pane.send_bytes(step.bytes);
      EXPECT_EQ(pane_shows(pane, dump_for(args, step.keys, mono), look), "") << "after " << step.keys;
      if (&step != &steps[0] || std::string(c.term) != "xterm-256color") continue;
      // One Down scrolls the text rows (2 to 23) in the scroll region and draws one row
      // and the marks: a fraction of the first screen's bytes. The Down's bytes begin
      // with the region, and what the pane recorded before it (the shell's and the first
      // screen's) is measured then, not when the pane showed the first screen: the
      // recording may come after the showing.
      std::string out;
      size_t first_screen = std::string::npos;
      EXPECT_TRUE(eventually([&] {
        out = pane.output();
        first_screen = out.find(capability(c.term, "csr 2 23"));
        return first_screen != std::string::npos;
      })) << "no scroll region for the text rows: " << ::testing::PrintToString(out);
      if (first_screen == std::string::npos) continue;
      const std::string down = out.substr(first_screen);
      EXPECT_LT(down.size(), first_screen / 5) << "the Down redrew more than the scroll needs";
    }
    pane.send_bytes("\x1b");
    expect_shell_back(pane, before, can);
  }
}

// The cell of the pane that shows the first character drawn in `attribute`.
PaneCell cell_in(const std::vector<PaneCell>& pane, const ScreenDump& dump, uint8_t attribute) {
  for (size_t cell = 0; cell < pane.size(); ++cell)
    if (dump.cells[cell * 2 + 1] == attribute && dump.cells[cell * 2] != ' ') return pane[cell];
  ADD_FAILURE() << "no character in attribute " << int{attribute};
  return {};
}

struct ColourCase {
  uint8_t attribute;
  int fg, bg;  // the colour numbers the terminal is sent
  bool bold, blink;
};

// The PC's colours in its own order reach the terminal as the colours they are, and
// quire leaves the terminal's palette alone: it never sets a colour (OSC 4, initc).
TEST(TerminalScreen, ColoursKeepThePcOrderAndTheUsersPalette) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  std::vector<std::string> args = {"--book", colour_book(), "1"};
  ScreenDump dump = dump_for(args, "", false);
  struct Terminal {
    const char* term;
    Palette palette;
    std::vector<ColourCase> colours;
  };
  const Terminal terminals[] = {
      {"xterm-256color", Palette::many,
       {{0x01, 4, 0, false, false},   // blue is the PC's 1
        {0x04, 1, 0, false, false},   // red its 4
        {0x06, 130, 0, false, false}, // brown, not dark yellow
        {0x0E, 11, 0, false, false},  // yellow is bright brown
        {0x09, 12, 0, false, false},  {0x0C, 9, 0, false, false}, {0x08, 8, 0, false, false},
        {0x3F, 15, 6, false, false},  {0x47, 7, 1, false, false}, {0x61, 4, 130, false, false},
        {0x8F, 15, 0, false, true},   {0xF4, 1, 7, false, true}}},
      {"xterm", Palette::eight,
       {{0x01, 4, 0, false, false}, {0x04, 1, 0, false, false}, {0x06, 3, 0, false, false},
        {0x0E, 3, 0, true, false},  {0x09, 4, 0, true, false},  {0x1C, 1, 4, true, false},
        {0xB2, 2, 6, false, true},  {0xE2, 2, 3, false, true}}},
  };
  for (const Terminal& t : terminals) {
    SCOPED_TRACE(std::string("TERM=") + t.term);
    PaneSetup setup;
    setup.args = args;
    setup.term = t.term;
    setup.record_output = true;
    TmuxPane pane(setup);
    ShellScreen before = wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
    PaneLook look = look_of(t.term, true, t.palette);
    ASSERT_EQ(pane_shows(pane, dump, look), "");
    std::vector<PaneCell> cells = read_capture(pane.screen_with_colours());
    for (const ColourCase& c : t.colours) {
      SCOPED_TRACE(::testing::Message() << "attribute 0x" << std::hex << int{c.attribute});
      PaneCell got = cell_in(cells, dump, c.attribute);
      EXPECT_EQ(got.fg, c.fg);
      EXPECT_EQ(got.bg, c.bg);
      EXPECT_EQ(got.bold, c.bold);
      EXPECT_EQ(got.blink, c.blink);
    }
    pane.send_bytes("\r");  // the index too, and back out
    pane.send_bytes("\x1b");
    expect_shell_back(pane, before);

    std::string out;
    ASSERT_TRUE(eventually([&] {
      out = pane.output();
      return out.find("\x1b[?1049l") != std::string::npos;
    })) << "the pane's output was not recorded";
    // The terminal's own way to set a colour, up to the colour's number.
    std::string initc = capability(t.term, "initc 1 0 0 0");
    initc = initc.substr(0, initc.find('1'));
    for (std::string palette_change : {std::string("\x1b]4;"), std::string("\x1b]104"),
                                       std::string("\x1b]10;"), std::string("\x1b]11;"), initc}) {
      if (palette_change.empty()) continue;
      EXPECT_EQ(out.find(palette_change), std::string::npos) << "quire changed the terminal's palette";
    }
  }
}

}  // namespace
}  // namespace quire::testing
