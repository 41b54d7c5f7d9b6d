// quire in a real terminal: a tmux pane runs a shell that prints known text, then quire.
// Whatever way quire ends, the shell's screen, cursor and terminal modes come back.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>

#include "support/pane_cells.h"
#include "support/run_program.h"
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

TEST(TerminalEndToEnd, SignalsEndTheReaderThroughItsExit) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    TmuxPane pane;
    ShellScreen before = wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
    ASSERT_EQ(kill(pane.quire_pid(), sig), 0);
    expect_shell_back(pane, before);
  }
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
  EXPECT_TRUE(eventually([&] { return pane.screen().find("needs an 80x25 terminal") != std::string::npos; }))
      << pane.screen();
  pane.tmux("resize-window -t e2e -x 80 -y 25");
  // Back at full size, every cell is drawn again, not only the ones the notice covered.
  ScreenDump dump = read_dump(run_program(shell_quote(QUIRE_BINARY) + " --dump cells --keys '' 2").out);
  std::string difference;
  EXPECT_TRUE(eventually([&] {
    difference = first_difference(read_capture(pane.screen_with_colours()), dump, PaneLook{});
    return difference.empty();
  })) << difference;
  pane.send_bytes("\x1b");
  expect_shell_back(pane, before);
}

}  // namespace
}  // namespace quire::testing
