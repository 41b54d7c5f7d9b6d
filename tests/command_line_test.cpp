// The command line: options, the tail, and the --keys contract other tests rely on.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>

#include "bind/images/image_writer.h"
#include "books/builtin_book.h"
#include "host/book_loader.h"
#include "quire/command_line.h"
#include "host/key_list.h"
#include "quire/reading_state.h"
#include "host/screen_dump.h"
#include "support/run_program.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::run_program;
using testing::shell_quote;

const std::string quire_bin = QUIRE_BINARY;

TEST(CommandLine, OptionsWhereverTheyStandAndTheTail) {
  ParsedOptions p = parse_command_line({"--book=b.img", "--mono", "--dump", "cells", "--keys", "",
                                        "--lpt2", "|lp", "--print-timeout", "0.5", "3", "y", "--strict"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.book_path, "b.img");
  EXPECT_TRUE(p.options.mono);
  EXPECT_EQ(p.options.dump, DumpFormat::cells);
  EXPECT_EQ(p.options.keys, "");
  EXPECT_EQ(p.options.port_targets[1], "|lp");
  EXPECT_EQ(p.options.port_targets[0], "/dev/lp0");
  EXPECT_DOUBLE_EQ(p.options.print_timeout, 0.5);
  EXPECT_TRUE(p.options.strict);  // an option after the operands is still an option
  EXPECT_EQ(p.options.tail, "3 y");
  EXPECT_FALSE(p.options.from_start);
  EXPECT_TRUE(parse_command_line({"--from-start", "3"}).options.from_start);
  EXPECT_TRUE(parse_command_line({"-h"}).options.help);

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> operands;
    size_t before_dashes;
    bool mono;
  };
  const Case cases[] = {
      {{"README.md", "--mono"}, {"README.md"}, 1, true},
      {{"README.md", "4", "--mono", "x"}, {"README.md", "4", "x"}, 3, true},
      // After "--" every word is the command tail, options and all.
      {{"--", "--mono", "7"}, {"--mono", "7"}, 0, false},
      {{"notes.md", "--", "-x", "--mono"}, {"notes.md", "-x", "--mono"}, 1, false},
      // '-' alone is standard input; a minus before digits is the tail's, as it always was.
      {{"-", "-3"}, {"-", "-3"}, 2, false},
  };
  for (const Case& c : cases) {
    ParsedOptions q = parse_command_line(c.args);
    SCOPED_TRACE(joined_tail(c.args));
    ASSERT_EQ(q.error, "");
    EXPECT_EQ(q.options.operands, c.operands);
    EXPECT_EQ(q.options.operands_before_dashes, c.before_dashes);
    EXPECT_EQ(q.options.tail, joined_tail(c.operands));
    EXPECT_EQ(q.options.mono, c.mono);
  }
  EXPECT_FALSE(p.options.warnings);
  EXPECT_TRUE(parse_command_line({"--warnings", "notes.md"}).options.warnings);
}

TEST(CommandLine, ErrorsNameTheProblem) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x", "README.md"}, "unknown option -x"},
      {{"README.md", "-m"}, "unknown option -m"},
      {{"README.md", "3", "--frobnicate=1"}, "unknown option --frobnicate"},
      {{"--book"}, "--book needs a value"},
      {{"--dump", "html"}, "--dump takes text or cells"},
      {{"--print-timeout", "soon"}, "--print-timeout takes seconds"},
      {{"--print-timeout", "-1"}, "--print-timeout takes seconds"},
      {{"--mono=yes"}, "--mono takes no value"},
      {{"--from-start=1"}, "--from-start takes no value"},
      {{"--warnings=all"}, "--warnings takes no value"},
      {{"--screen", "s"}, "--screen goes with --keys"},
  };
  for (const auto& [args, message] : cases)
    EXPECT_NE(parse_command_line(args).error.find(message), std::string::npos) << message;
}

TEST(KeyNames, TableAndListSyntax) {
  const std::string list = "Esc,enter,KP8,p,P,+,=,-,_,Ctrl+Left,ctrl+p,Alt+P,0x1950,F11,**3,Down*2";
  ASSERT_EQ(parse_key_list(list).error, "");
  const std::vector<KeyEvent> expected{
      {0x01, 0x1B}, {0x1C, 0x0D}, {0x48, '8'}, {0x19, 'p'}, {0x19, 'P'}, {0x0D, '+'},
      {0x0D, '='},  {0x0C, '-'},  {0x0C, '_'}, {0x73, 0},   {0x19, 0x10}, {0x19, 0},
      {0x19, 0x50}, {0x85, 0},    {0x09, '*'}, {0x09, '*'}, {0x09, '*'},  {0x50, 0},
      {0x50, 0}};
  EXPECT_EQ(testing::keys(list), expected);
  EXPECT_TRUE(parse_key_list("").runs.empty());
  EXPECT_EQ(testing::keys("*"), (std::vector<KeyEvent>{{0x09, '*'}}));
  EXPECT_NE(parse_key_list("Up,Sideways").error.find("Sideways"), std::string::npos);
  EXPECT_FALSE(parse_key_list("a,,b").error.empty());
  EXPECT_FALSE(parse_key_list(" Up").error.empty());  // items are taken as written
}

// A repeat is held as one run and a count, however large the count, and is typed one
// key at a time; runs added later join on behind it.
TEST(KeyNames, ARepeatIsACountNotCopies) {
  KeyList list = parse_key_list("Down*4294967295,Up*0,Down,Esc");
  ASSERT_EQ(list.error, "");
  EXPECT_EQ(list.runs.front(), (KeyRun{{0x50, 0}, 4294967295u}));
  KeyScript script(list.runs);
  EXPECT_EQ(script.runs_held(), 2u);  // the two Down items joined, Up*0 dropped, then Esc
  EXPECT_EQ(script.keys_left(), 4294967297u);

  KeyScript small(std::vector<KeyEvent>{{0x48, 0}, {0x48, 0}, {0x01, 0x1B}});
  EXPECT_EQ(small.runs_held(), 2u);
  EXPECT_EQ(small.take(), (KeyEvent{0x48, 0}));
  small.add(KeyScript(std::vector<KeyEvent>{{0x01, 0x1B}, {0x50, 0}}));
  std::vector<KeyEvent> typed;
  while (!small.empty()) typed.push_back(small.take());
  EXPECT_EQ(typed, (std::vector<KeyEvent>{{0x48, 0}, {0x01, 0x1B}, {0x01, 0x1B}, {0x50, 0}}));
}

TEST(ScreenDump, TextIsGlyphsAndCellsAreBytes) {
  ScreenMemory screen;
  screen.put_cell(0, 0xC9, 0x1E);  // a double-line corner
  screen.put_cell(2, 'A', 0x07);
  std::string text = dump_text(screen);
  EXPECT_EQ(text.substr(0, 5), "\u2554A ");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  std::string cells = dump_cells(screen, 0x0102, 0x2000);
  ASSERT_EQ(cells.size(), 4004u);
  EXPECT_EQ(static_cast<uint8_t>(cells[0]), 0xC9);
  EXPECT_EQ(static_cast<uint8_t>(cells[1]), 0x1E);
  EXPECT_EQ(cells.substr(4000), std::string("\x02\x01\x00\x20", 4));
}

TEST(QuireProgram, EscGivesBackTheInitialScreenAndCursor) {
  auto r = run_program(quire_bin + " --keys Esc --dump cells");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.out.size(), 4004u);
  for (size_t k = 0; k < 4000; k += 2) {
    ASSERT_EQ(r.out[k], ' ') << k;
    ASSERT_EQ(r.out[k + 1], 0x07) << k;
  }
  EXPECT_EQ(r.out.substr(4000), std::string("\x00\x00\x07\x06", 4));
}

TEST(QuireProgram, EscGivesBackAScreenFromFile) {
  std::string screen;
  for (int k = 0; k < 2000; ++k) screen += std::string{static_cast<char>('a' + k % 26), static_cast<char>(k % 128)};
  screen += std::string("\x05\x0A\x0E\x0D", 4);
  std::string path = testing::temp_path("user.screen");
  testing::write_file(path, screen);
  auto r = run_program(quire_bin + " --keys Esc --dump cells --screen " + shell_quote(path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, screen);
  // Without a cursor behind the cells, the cursor found is the scripted default.
  testing::write_file(path, screen.substr(0, 4000));
  r = run_program(quire_bin + " --keys Esc --dump cells --screen " + shell_quote(path));
  EXPECT_EQ(r.out, screen.substr(0, 4000) + std::string("\x00\x00\x07\x06", 4));
}

// AddressSanitizer reserves more address space than any memory limit a test could set,
// so under it the limit is left off (the unit test of the runs still bounds the memory).
#if defined(__SANITIZE_ADDRESS__)
const std::string memory_limit;
#else
const std::string memory_limit = "ulimit -v 400000; ";
#endif

// Four billion Downs behind an Esc: the reader ends at the Esc, having put back the
// blank screen it found, and the repeat never becomes copies.
TEST(QuireProgram, AHugeRepeatTakesNoMemory) {
  auto r = run_program(memory_limit + quire_bin + " --keys 'Esc,Down*4294967295' 0");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string blank_row = std::string(80, ' ') + "\n", blank_screen;
  for (int row = 0; row < 25; ++row) blank_screen += blank_row;
  EXPECT_EQ(r.out, blank_screen);
}

TEST(QuireProgram, UsageErrorsExitTwoWithOneLine) {
  const char* cases[] = {"--nope", "-x", "CHANGELOGG", "--dump", "--keys Sideways", "--book /nonexistent",
                         "--keys Esc --screen /nonexistent", "--keys Esc --screen /dev/zero"};
  for (const char* args : cases) {
    auto r = run_program(quire_bin + " " + args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
}

// The cells are the book's own bytes, which a terminal would take for control sequences.
TEST(QuireProgram, CellsAreNotDumpedToATerminal) {
  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  auto r = run_program(quire_bin + " --keys Esc --dump cells >" + shell_quote(name));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("redirect"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  pollfd nothing_sent{master, POLLIN, 0};
  EXPECT_EQ(poll(&nothing_sent, 1, 0), 0);
  // The text dump holds glyphs only, and still goes to a terminal.
  r = run_program(quire_bin + " --keys Esc >" + shell_quote(name));
  EXPECT_EQ(r.status, 0) << r.err;
  close(slave);
  close(master);
}

TEST(QuireProgram, ADumpThatCannotBeWrittenIsAnError) {
  for (const char* redirect : {">/dev/full", "--dump cells >/dev/full", ">&-"}) {
    auto r = run_program(quire_bin + " --keys Esc " + redirect);
    EXPECT_EQ(r.status, 2) << redirect;
    EXPECT_NE(r.err.find("cannot write the screen dump"), std::string::npos) << redirect << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << redirect << ": " << r.err;
  }
}

TEST(QuireProgram, HelpAndVersion) {
  auto help = run_program(quire_bin + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--keys LIST"), std::string::npos);
  EXPECT_NE(help.out.find("--from-start"), std::string::npos);
  EXPECT_EQ(run_program(quire_bin + " -h").out, help.out);
  auto version = run_program(quire_bin + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("quire ", 0), 0u);
}

TEST(QuireProgram, ReadsABookFile) {
  BookImage image = testing::make_book(2);
  std::string path = testing::temp_path("two.img");
  testing::write_book(path, image);
  auto r = run_program(quire_bin + " --book " + shell_quote(path) + " --keys Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  auto exe = dos_executable(image.bytes());
  testing::write_file(path, std::string(exe.begin(), exe.end()));
  r = run_program(quire_bin + " --book=" + shell_quote(path) + " --keys Esc");
  EXPECT_EQ(r.status, 0) << r.err;
}

// Scripts and tests stay exact: --keys neither opens where a reader left the book nor
// keeps where it leaves it, even with the state folder there and a place kept in it.
TEST(QuireProgram, KeysNeitherReadNorWriteTheReadingState) {
  std::string state = testing::temp_path("keys-state");
  std::string env = "env -u QUIRE_STATE XDG_STATE_HOME=" + shell_quote(state) + " HOME=" + shell_quote(state) + " ";
  auto r = run_program(env + quire_bin + " --keys Down*3,Right,Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(state)) << "--keys made " << state;
  // A place kept for the built-in book (chapter 4, its fourth line) is not taken either.
  std::vector<BookImage> guide;
  guide.push_back(load_book_bytes(builtin_book()).image);
  auto fresh = run_program(env + quire_bin + " --keys ''");
  ASSERT_TRUE(remember_place(state + "/quire", book_identity(guide), {0, true, 3, 1, 3}));
  auto again = run_program(env + quire_bin + " --keys ''");
  EXPECT_EQ(again.out, fresh.out);
  // What the place would have shown is another screen.
  auto at_place = run_program(env + quire_bin + " --keys 'Down*3' 4");
  EXPECT_NE(at_place.out, fresh.out);
  std::filesystem::remove_all(state);
}

}  // namespace
}  // namespace quire
