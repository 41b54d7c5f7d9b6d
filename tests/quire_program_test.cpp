// The quire program run as a command: the screen it gives back, its usage errors, its
// dumps, its help and version, and the --keys contract other tests rely on.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bind/images/dos_executable.h"
#include "books/builtin_book.h"
#include "host/book_loader.h"
#include "quire/reading_state.h"
#include "support/run_program.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::run_program;
using testing::shell_quote;

const std::string quire_bin = QUIRE_BINARY;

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
