// quire as a pager: given no file and a pipe on standard input, as man, git and $PAGER
// users give it, it reads the pipe as quire - does, the keys coming from the terminal.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/bind_support.h"
#include "support/run_program.h"
#include "support/tmux_pane.h"

namespace quire::testing {
namespace {

const char* const piped_text = "printf 'Piped words\\n\\nThe zebrafinch sings.\\n'";

TEST(PagerEndToEnd, APipeWithNoFileIsTheBook) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    std::string piped_from;
    std::string shows, never;
  };
  for (const Case& c : {Case{piped_text, "zebrafinch", "user's guide"},
                        // From a shell with nothing piped, the guide as before.
                        Case{"", "user's guide", "zebrafinch"}}) {
    SCOPED_TRACE(c.piped_from);
    PaneSetup setup;
    setup.term = "xterm-256color";
    setup.rows = 24;
    setup.piped_from = c.piped_from;
    TmuxPane pane(setup);
    const ShellScreen before = wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
    std::string screen;
    EXPECT_TRUE(eventually([&] { return (screen = pane.screen()).find(c.shows) != std::string::npos; })) << screen;
    EXPECT_EQ(screen.find(c.never), std::string::npos) << screen;
    // Esc, typed at the terminal, reaches quire: its keys never come from the pipe.
    pane.send_bytes("\x1b");
    expect_shell_back(pane, before);
  }
}

// man gives quire the page formatted for a terminal, bold and underlined by overstrike:
// read as a manual page, its sections are the index, and no mark shows.
TEST(PagerEndToEnd, ManPagesThroughQuire) {
  if (!have_tmux() || !have_program("man") || !std::filesystem::exists("/usr/share/man/man1/tmux.1.gz"))
    GTEST_SKIP() << "tmux, man or tmux's manual page is not installed";
  struct Case {
    std::vector<std::string> env, command;
  };
  for (const Case& c : {Case{{"MANPAGER=" QUIRE_BINARY}, {"man", "tmux"}},
                        Case{{"MANPAGER=false"}, {"man", "-P", QUIRE_BINARY, "tmux"}}}) {
    SCOPED_TRACE(c.command[1]);
    PaneSetup setup;
    setup.term = "xterm-256color";
    setup.rows = 24;
    setup.env = c.env;
    setup.instead = c.command;
    TmuxPane pane(setup);
    const ShellScreen before = wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
    std::string screen;
    EXPECT_TRUE(eventually([&] { return (screen = pane.screen()).find("      3 DESCRIPTION") != std::string::npos; }))
        << screen;
    EXPECT_NE(screen.find("TMUX(1)"), std::string::npos) << screen;
    // DESCRIPTION opened: the page's words as words.
    pane.send_bytes("\x1b[B\x1b[B\r");
    EXPECT_TRUE(eventually([&] { return (screen = pane.screen()).find("tmux is a terminal multiplexer") != std::string::npos; }))
        << screen;
    for (const char* never : {"\b", "^H", "ttmmuuxx", "t_m", "_\bt"}) EXPECT_EQ(screen.find(never), std::string::npos) << never;
    pane.send_bytes("\x1b");
    expect_shell_back(pane, before);
  }
}

// Under --keys nothing changes: a pipe is not read, and the guide opens.
TEST(PagerEndToEnd, KeysKeepTheGuideWhateverIsPiped) {
  const std::string quire = shell_quote(QUIRE_BINARY);
  const ProgramResult alone = run_program(quire + " --keys ''");
  const ProgramResult piped = run_program(std::string(piped_text) + " | " + quire + " --keys ''");
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(alone.out.find("user's guide"), std::string::npos) << alone.out;
  EXPECT_EQ(piped.out, alone.out);
}

}  // namespace
}  // namespace quire::testing
