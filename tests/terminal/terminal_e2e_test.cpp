// quire in a real terminal: a tmux pane runs a shell that prints known text, then quire.
// Whatever way quire ends, the shell's screen, cursor and terminal modes come back.
#include <gtest/gtest.h>

#include <fstream>

#include <signal.h>

#include <algorithm>
#include <cstring>

#include "support/pane_cells.h"
#include "support/run_program.h"
#include "support/test_book.h"
#include "support/tmux_pane.h"

namespace quire::testing {
namespace {

TEST(TerminalEndToEnd, ALoneEscGivesTheShellItsScreenBack) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane;
  ShellScreen before = wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  // One byte and nothing after it: quire must not wait for a sequence that never comes.
  pane.send_bytes("\x1b");
  expect_shell_back(pane, before);
}

// Every signal that would end a program ends quire through its exit, with the status a
// shell gives a program that signal ended.
TEST(TerminalEndToEnd, SignalsEndTheReaderThroughItsExit) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPROF, SIGRTMIN}) {
    SCOPED_TRACE(strsignal(sig));
    TmuxPane pane;
    ShellScreen before = wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
    ASSERT_EQ(kill(pane.quire_pid(), sig), 0);
    expect_shell_back(pane, before, {}, 128 + sig);
  }
}

// Started in a background job (`timeout` runs it so, as `quire &` does), quire waits,
// stopped, for the terminal; the signal that ends the job then ends quire, the shell's
// terminal untouched, where it once stopped quire again for ever on its way out.
TEST(TerminalEndToEnd, ABackgroundQuireEndsOnTheSignalThatEndsItsJob) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* through;
    int status;
  } cases[] = {
      {"timeout 2", 124},
      {"bash -c 'set -m; \"$@\" & sleep 0.5; kill %1; wait %1' job", 128 + SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.through);
    PaneSetup setup;
    setup.run_through = c.through;
    TmuxPane pane(setup);
    ShellScreen before = wait_for_shell(pane);
    pane.start_quire();
    ASSERT_TRUE(eventually([&] { return pane.has("status"); })) << "quire did not end";
    EXPECT_EQ(pane.file("status"), std::to_string(c.status) + "\n");
    EXPECT_EQ(pane.file("stty.after"), before.modes);
    EXPECT_EQ(pane.flag("alternate_on"), "0");
    // Nothing drawn: the shell's text, and below it at most the shell's note of the job.
    const std::string shell_text = before.text.substr(0, before.text.find("prompt>") + 7);
    EXPECT_EQ(pane.screen().substr(0, shell_text.size()), shell_text);
    EXPECT_EQ(pane.screen().find("\xE2\x95\x94"), std::string::npos) << pane.screen();  // no frame
  }
}

// The keystroke, not a signal: the terminal's own interrupt is off while quire reads keys.
// The wheel's mode is given back too: the last word on it is quire's "off".
TEST(TerminalEndToEnd, CtrlCEndsTheReaderWithTheInterruptsStatus) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  PaneSetup setup;
  setup.record_output = true;
  TmuxPane pane(setup);
  ShellScreen before = wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  pane.tmux("send-keys -t e2e C-c");
  expect_shell_back(pane, before, {}, 130);
  std::string out;
  ASSERT_TRUE(eventually([&] {
    out = pane.output();
    return out.find("\x1b[?1049l") != std::string::npos;
  })) << "the pane's output was not recorded";
  size_t on = out.rfind("\x1b[?1007h"), off = out.rfind("\x1b[?1007l");
  ASSERT_NE(on, std::string::npos) << "quire did not ask for the wheel as arrows";
  EXPECT_TRUE(off != std::string::npos && off > on) << "quire did not give the wheel's mode back";
}

// At 80x24: End in a chapter of 1,800 lines shows its last line; a search that finds
// nothing shows "Not found", and Esc puts the notice away and leaves quire on that page.
TEST(TerminalEndToEnd, EndReachesALongChaptersEndAndEscPutsANoticeAway) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  BookImage image = make_book(1, 1800);
  const std::string path = temp_path("long-chapter.img");
  write_book(path, image);
  PaneSetup setup;
  setup.args = {"--book", path, "1"};
  setup.term = "xterm-256color";
  setup.rows = 24;
  TmuxPane pane(setup);
  ShellScreen before = wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  const PanePlace place{24, 80, 0, 0, 24};
  const ScreenDump at_end = quire_dump("End --book " + shell_quote(path) + " 1");
  pane.send_bytes("\x1b[F");  // End
  ASSERT_EQ(pane_shows(pane, at_end, {}, place), "");
  EXPECT_NE(pane.screen().find("c1 l1800"), std::string::npos) << pane.screen();
  pane.send_bytes("/zzz\r");
  ASSERT_TRUE(eventually([&] { return pane.screen().find("Not found") != std::string::npos; })) << pane.screen();
  pane.send_bytes("\x1b");
  EXPECT_EQ(pane_shows(pane, at_end, {}, place), "");
  EXPECT_FALSE(pane.has("status"));
  pane.send_bytes("\x1b");
  expect_shell_back(pane, before, {}, 0);
}

// Ctrl+C right after a search starts in a book of 8,000 chapters that share one 30,000-
// line text ends quire at once, where it once waited for the search to read 8,000 times
// over what it had read.
TEST(TerminalEndToEnd, CtrlCEndsQuireDuringALongSearch) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  BookImage image = book_sharing(8000, 30000);
  const std::string path = temp_path("shared-text.img");
  write_book(path, image);
  PaneSetup setup;
  setup.args = {"--book", path, "1"};
  TmuxPane pane(setup);
  ShellScreen before = wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  pane.send_bytes("/zz\r\x03");
  expect_shell_back(pane, before, {}, 130);
}

TEST(TerminalEndToEnd, ASmallTerminalShowsANoticeUntilItGrows) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  PaneSetup setup;
  setup.args = {"2"};
  setup.term = "xterm-256color";
  TmuxPane pane(setup);
  ShellScreen before = wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  pane.tmux("resize-window -t e2e -x 60 -y 20");
  EXPECT_TRUE(eventually([&] {
    return pane.screen().find("quire needs a terminal of at least 80x24; this one is 60x20") != std::string::npos;
  })) << pane.screen();
  // Keys typed behind the notice change nothing: not Down, not even Esc.
  pane.send_bytes("\x1b[B\x1b[B");
  pane.send_bytes("\x1b");
  pane.tmux("resize-window -t e2e -x 80 -y 25");
  // Back at full size, every cell is drawn again, not only the ones the notice covered.
  EXPECT_EQ(pane_shows(pane, quire_dump("'' 2")), "");
  EXPECT_FALSE(pane.has("status")) << "quire ended behind the notice";
  pane.send_bytes("\x1b");
  expect_shell_back(pane, before);
}

struct SizeCase {
  int columns, rows;
  PanePlace place;
};

// A 24-row terminal shows the screen without its bottom row; a larger one shows it
// centred in a blank margin of the terminal's own colours.
TEST(TerminalEndToEnd, TheScreenFitsTheTerminalsSize) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const SizeCase cases[] = {
      {80, 24, {24, 80, 0, 0, 24}},
      {120, 40, {40, 120, 7, 20, 25}},
      {81, 26, {26, 81, 0, 0, 25}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    PaneSetup setup;
    setup.args = {"2"};
    setup.term = "xterm-256color";
    setup.columns = c.columns;
    setup.rows = c.rows;
    TmuxPane pane(setup);
    ShellScreen before = wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
    EXPECT_EQ(pane_shows(pane, quire_dump("'' 2"), {}, c.place), "");
    pane.send_bytes("\x1b[6~\x1b[B");  // PgDn, Down: the keys still act
    EXPECT_EQ(pane_shows(pane, quire_dump("PgDn,Down 2"), {}, c.place), "");
    pane.send_bytes("\x1b");
    expect_shell_back(pane, before);
  }
}

// A terminal that cannot put its cursor anywhere is refused in one line, and nothing is
// sent to it.
TEST(TerminalEndToEnd, ATerminalWithoutCursorAddressingIsRefused) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  for (const char* term : {"dumb", "no-such-terminal"}) {
    SCOPED_TRACE(std::string("TERM=") + term);
    PaneSetup setup;
    setup.term = term;
    setup.record_output = true;
    TmuxPane pane(setup);
    ShellScreen before = wait_for_shell(pane);
    pane.start_quire();
    ASSERT_TRUE(eventually([&] { return pane.has("status"); })) << pane.screen();
    EXPECT_EQ(pane.file("status"), "2\n");
    EXPECT_EQ(pane.file("stty.after"), before.modes);
    EXPECT_EQ(pane.flag("alternate_on"), "0");
    std::string out;
    EXPECT_TRUE(eventually([&] {
      out = pane.output();
      return out.find('\n', out.find("quire:")) != std::string::npos;
    })) << out;
    std::string said = out.substr(out.find("prompt> ") + 8);
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << "quire sent the terminal a sequence";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(term), std::string::npos) << said;
  }
}

// Ctrl+Z gives the shell its terminal and stops quire; fg takes it again and draws the
// whole screen, whatever the shell left on it.
TEST(TerminalEndToEnd, CtrlZSuspendsAndFgRedraws) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  PaneSetup setup;
  setup.args = {"2"};
  setup.term = "xterm-256color";
  setup.job_control = true;
  TmuxPane pane(setup);
  ShellScreen before = wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  pane.send_bytes("\x1b[B");
  ASSERT_EQ(pane_shows(pane, quire_dump("Down 2")), "");
  pane.tmux("send-keys -t e2e C-z");
  ASSERT_TRUE(eventually([&] { return pane.stopped(); })) << pane.screen();
  expect_terminal_given_back(pane, before);
  pane.continue_quire();
  EXPECT_EQ(pane_shows(pane, quire_dump("Down 2")), "");
  pane.send_bytes("\x1b[B");
  EXPECT_EQ(pane_shows(pane, quire_dump("Down,Down 2")), "");
  pane.send_bytes("\x1b");
  // The shell's note of the stopped job is on its screen now: all but the screen as before.
  expect_shell_back(pane, before, {false, true});
}

// Ctrl+L draws the screen afresh, as terminal programs do, over whatever something
// outside wrote on the terminal; to the reader it is no key.
TEST(TerminalEndToEnd, CtrlLRepaintsWhatOthersWroteOver) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  PaneSetup setup;
  setup.args = {"2"};
  setup.term = "xterm-256color";
  TmuxPane pane(setup);
  ShellScreen before = wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  std::string tty = pane.tmux("display -p -t e2e '#{pane_tty}'");
  while (!tty.empty() && tty.back() == '\n') tty.pop_back();
  {
    std::ofstream scribble(tty);
    scribble << "\x1b[5;5Hwall message\x1b[2J";
  }
  ASSERT_TRUE(eventually([&] { return pane.screen().find("Chapter") == std::string::npos; })) << pane.screen();
  pane.send_bytes("\x0c");
  EXPECT_EQ(pane_shows(pane, quire_dump("'' 2")), "");
  pane.send_bytes("\x1b[B");
  EXPECT_EQ(pane_shows(pane, quire_dump("Down 2")), "");
  pane.send_bytes("\x1b");
  expect_shell_back(pane, before);
}

// The book can come down a pipe, since keys come from the terminal itself.
TEST(TerminalEndToEnd, ABookFromAPipe) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  std::string book = temp_path("piped.book");
  BookImage image = make_book(3);
  write_book(book, image);
  PaneSetup setup;
  setup.args = {"--book", "-", "2"};
  setup.term = "xterm-256color";
  setup.piped_from = "cat " + shell_quote(book);
  TmuxPane pane(setup);
  ShellScreen before = wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  EXPECT_EQ(pane_shows(pane, quire_dump("'' --book " + shell_quote(book) + " 2")), "");
  pane.send_bytes("\x1b[B");
  EXPECT_EQ(pane_shows(pane, quire_dump("Down --book " + shell_quote(book) + " 2")), "");
  pane.send_bytes("\x1b");
  expect_shell_back(pane, before);
}

}  // namespace
}  // namespace quire::testing
