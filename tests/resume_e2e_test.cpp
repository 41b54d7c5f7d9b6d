// quire in a real 80x24 terminal opens a book where its reader left it, whichever way
// the reader left: Esc, Ctrl+C or a signal. A chapter on the command line or
// --from-start opens as the book says, and a state file spoilt from outside is passed
// over without a word.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_book.h"
#include "support/tmux_pane.h"

namespace quire::testing {
namespace {

std::string row_of(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  for (int r = 0; r <= row && std::getline(in, line); ++r) {
  }
  return line;
}

// One run of quire in a pane of its own, all runs keeping their state in `state`.
struct QuireRun {
  QuireRun(const std::string& state, const std::vector<std::string>& args) : pane(setup(state, args)) {
    before = wait_for_shell(pane);
    wait_for_quire(pane);
  }
  static PaneSetup setup(const std::string& state, const std::vector<std::string>& args) {
    PaneSetup s;
    s.rows = 24;
    s.state_home = state;
    s.args = args;
    return s;
  }
  // The first text row shows `text`: the chapter and line the run stands on.
  bool shows(const std::string& text) const {
    return eventually([&] { return row_of(pane.screen(), 2).find(text) != std::string::npos; });
  }
  void keys(const std::string& names) const { pane.tmux("send-keys -t e2e " + names); }
  void leave(int status) const { expect_shell_back(pane, before, {}, status); }

  TmuxPane pane;
  ShellScreen before;
};

TEST(ResumeEndToEnd, ABookOpensWhereItWasLeftWhicheverWayQuireEnded) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string state = temp_path("resume-state");
  std::filesystem::remove_all(state);
  const std::string book = temp_path("resume.img");
  BookImage image = make_book(5, 40);
  write_file(book, std::string(image.bytes().begin(), image.bytes().end()));
  const std::vector<std::string> args{"--book", book};
  const std::string places = state + "/quire/places";

  {
    QuireRun esc(state, args);
    ASSERT_TRUE(esc.shows("c1 l1 ")) << esc.pane.screen();
    esc.keys("Right Right Down Down Down Down Down");
    ASSERT_TRUE(esc.shows("c3 l6 ")) << esc.pane.screen();
    esc.keys("Escape");
    esc.leave(0);
  }
  struct stat st{};
  ASSERT_EQ(::stat(places.c_str(), &st), 0) << "no state kept after Esc";
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  {
    QuireRun ctrl_c(state, args);
    EXPECT_TRUE(ctrl_c.shows("c3 l6 ")) << "after Esc:\n" << ctrl_c.pane.screen();
    ctrl_c.keys("Right Down Down");
    ASSERT_TRUE(ctrl_c.shows("c4 l3 ")) << ctrl_c.pane.screen();
    ctrl_c.keys("C-c");
    ctrl_c.leave(130);
  }
  {
    QuireRun term(state, args);
    EXPECT_TRUE(term.shows("c4 l3 ")) << "after Ctrl+C:\n" << term.pane.screen();
    // Into the index, the bar moved to chapter 5: the index is where the run ends.
    term.keys("Enter Down");
    ASSERT_TRUE(eventually([&] { return term.pane.screen().find("Subject 5") != std::string::npos; }));
    ASSERT_EQ(kill(term.pane.quire_pid(), SIGTERM), 0);
    term.leave(128 + SIGTERM);
  }
  {
    QuireRun index(state, args);
    ASSERT_TRUE(eventually([&] { return index.pane.screen().find("Subject 5") != std::string::npos; }))
        << "after SIGTERM:\n" << index.pane.screen();
    index.keys("Enter");
    EXPECT_TRUE(index.shows("c5 l1 ")) << "the index's bar was not on chapter 5:\n" << index.pane.screen();
    index.keys("Escape");
    index.leave(0);
  }
  {
    std::vector<std::string> chapter_2 = args;
    chapter_2.push_back("2");
    QuireRun tail(state, chapter_2);
    EXPECT_TRUE(tail.shows("c2 l1 ")) << "a chapter in the tail did not win:\n" << tail.pane.screen();
    tail.keys("Right Right Down");
    ASSERT_TRUE(tail.shows("c4 l2 ")) << tail.pane.screen();
    tail.keys("Escape");
    tail.leave(0);
  }
  {
    std::vector<std::string> from_start{"--from-start", "--book", book};
    QuireRun fresh(state, from_start);
    EXPECT_TRUE(fresh.shows("c1 l1 ")) << "--from-start resumed:\n" << fresh.pane.screen();
    fresh.keys("Right");
    ASSERT_TRUE(fresh.shows("c2 l1 ")) << fresh.pane.screen();
    fresh.keys("Escape");
    fresh.leave(0);
  }
  // The place kept is now chapter 2; a file spoilt from outside is none at all.
  write_file(places, read_file(places) + "spoilt\n");
  {
    QuireRun spoilt(state, args);
    EXPECT_TRUE(spoilt.shows("c1 l1 ")) << "a spoilt state file was read:\n" << spoilt.pane.screen();
    EXPECT_EQ(spoilt.pane.screen().find("places"), std::string::npos);
    spoilt.keys("Escape");
    spoilt.leave(0);
  }
  std::filesystem::remove_all(state);
}

}  // namespace
}  // namespace quire::testing
