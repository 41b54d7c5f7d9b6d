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

#include "host/volume_mark.h"
#include "quire/command_line.h"
#include "quire/opened_book.h"
#include "quire/reading_state.h"
#include "support/pane_cells.h"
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

// The cell where `text` (ASCII) begins on the pane, or npos.
size_t cell_of(const std::vector<PaneCell>& cells, const std::string& text) {
  for (size_t at = 0; at + text.size() <= cells.size(); ++at) {
    size_t k = 0;
    while (k < text.size() && cells[at + k].glyph == std::string(1, text[k])) ++k;
    if (k == text.size()) return at;
  }
  return std::string::npos;
}

// The index with its bar on chapter 5, the last: "Subject 5" stands in other colours
// than the list's blank row below it, and "Subject 4" in the same. (The index with its
// bar still on chapter 4, a Down not taken yet, shows "Subject 5" too.)
bool bar_on_chapter_5(const TmuxPane& pane) {
  const std::vector<PaneCell> cells = read_capture(pane.screen_with_colours(), 24, 80);
  const size_t five = cell_of(cells, "Subject 5"), four = cell_of(cells, "Subject 4");
  if (five == std::string::npos || four == std::string::npos || five + 80 >= cells.size()) return false;
  auto looks_alike = [](const PaneCell& a, const PaneCell& b) { return a.bg == b.bg && a.reverse == b.reverse; };
  const PaneCell& blank = cells[five + 80];
  return !looks_alike(cells[five], blank) && looks_alike(cells[four], blank);
}

// What a run opens on and ends on: the chapter's first row, or "" for the index with
// its bar on chapter 5.
bool opens_on(const QuireRun& run, const std::string& row) {
  if (!row.empty()) return run.shows(row);
  return eventually([&] { return bar_on_chapter_5(run.pane); });
}

TEST(ResumeEndToEnd, ABookOpensWhereItWasLeftWhicheverWayQuireEnded) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string state = temp_path("resume-state");
  std::filesystem::remove_all(state);
  const std::string book = temp_path("resume.img");
  BookImage image = make_book(5, 40);
  write_book(book, image);
  const std::vector<std::string> args{"--book", book};
  const std::string places = state + "/quire/places";

  // One run after another, each opening where the one before it left the book.
  struct Step {
    const char* what;
    std::vector<std::string> args;
    const char* opens;    // the first text row, or "" for the index
    const char* keys;
    const char* ends_on;  // the same, after the keys
    const char* leave;    // the keys that leave, or SIGTERM
    int status;
    bool spoil_first = false;  // the state file spoilt from outside before the run
  } steps[] = {
      {"the first run", args, "c1 l1 ", "Right Right Down Down Down Down Down", "c3 l6 ", "Escape", 0},
      {"after Esc", args, "c3 l6 ", "Right Down Down", "c4 l3 ", "C-c", 130},
      {"after Ctrl+C", args, "c4 l3 ", "Enter Down", "", "SIGTERM", 128 + SIGTERM},
      {"after SIGTERM: the index, its bar on chapter 5", args, "", "Enter", "c5 l1 ", "Escape", 0},
      {"a chapter in the tail wins", {"--book", book, "2"}, "c2 l1 ", "Right Right Down", "c4 l2 ", "Escape", 0},
      {"--from-start", {"--from-start", "--book", book}, "c1 l1 ", "Right", "c2 l1 ", "Escape", 0},
      {"a spoilt state file is none", args, "c1 l1 ", "Down", "c1 l2 ", "Escape", 0, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.spoil_first) write_file(places, read_file(places) + "spoilt\n");
    QuireRun run(state, step.args);
    ASSERT_TRUE(opens_on(run, step.opens)) << run.pane.screen();
    run.keys(step.keys);
    ASSERT_TRUE(opens_on(run, step.ends_on)) << run.pane.screen();
    if (std::string(step.leave) == "SIGTERM")
      ASSERT_EQ(kill(run.pane.quire_pid(), SIGTERM), 0);
    else
      run.keys(step.leave);
    run.leave(step.status);
    // Kept for the user alone, every time.
    struct stat st{};
    ASSERT_EQ(::stat(places.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  std::filesystem::remove_all(state);
}

// A document opens where it was left however the run before opened it (a chapter named
// on the command line, or not); a place kept under the identity quire gave a book before
// still opens it, and gives way to the one kept now.
// A book of volumes opened by its first volume opens where it was left; opened by
// another volume, it opens that volume, as the command line names it.
TEST(ResumeEndToEnd, AVolumeNamedOpensThatVolumeNotThePlaceKept) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string state = temp_path("resume-volume-state");
  const std::string dir = temp_path("resume-volumes");
  std::filesystem::remove_all(state);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (uint8_t v = 1; v <= 3; ++v) {
    BookImage image = make_book(v + 1u);
    set_volume_mark(image, {77, v, 3});
    write_book(dir + "/fs-" + std::to_string(v) + ".book", image);
  }
  OpenedBook opened = open_book(parse_command_line({dir + "/fs-1.book"}).options);
  ASSERT_EQ(opened.error, "");
  ASSERT_EQ(opened.volumes.size(), 3u);
  // Left in the third volume's second chapter, on its second line.
  ASSERT_TRUE(remember_place(state + "/quire", book_identity(opened.volumes), {2, true, 1, 1, 1}));
  {
    QuireRun run(state, {dir + "/fs-1.book"});
    EXPECT_TRUE(run.shows("c2 l2 ")) << run.pane.screen();
    run.keys("Escape");
    run.leave(0);
  }
  // Left there again; the second volume named opens at its start all the same.
  {
    QuireRun run(state, {dir + "/fs-2.book"});
    EXPECT_TRUE(run.shows("c1 l1 ")) << run.pane.screen();
    run.keys("Escape");
    run.leave(0);
  }
  std::filesystem::remove_all(state);
  std::filesystem::remove_all(dir);
}

TEST(ResumeEndToEnd, ADocumentResumesHoweverItWasOpened) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string state = temp_path("resume-doc-state");
  std::filesystem::remove_all(state);
  const std::string doc = temp_path("resume-doc.md");
  std::string text = "# Doc\n\n";
  for (int k = 1; k <= 8; ++k) {
    text += "## Part " + std::to_string(k) + "\n\n";
    for (int line = 1; line < 30; ++line) text += "Part " + std::to_string(k) + ", line " + std::to_string(line) + ".\n\n";
  }
  write_file(doc, text);
  auto top_row_shows = [](const QuireRun& run, const std::string& what) {
    return eventually([&] { return row_of(run.pane.screen(), 0).find(what) != std::string::npos; });
  };
  {
    QuireRun run(state, {doc, "5"});
    ASSERT_TRUE(top_row_shows(run, "Chapter 5 Line 1")) << run.pane.screen();
    run.keys("Down");
    ASSERT_TRUE(top_row_shows(run, "Chapter 5 Line 2")) << run.pane.screen();
    run.keys("Escape");
    run.leave(0);
  }
  {
    QuireRun run(state, {doc});
    EXPECT_TRUE(top_row_shows(run, "Chapter 5 Line 2")) << run.pane.screen();
    run.keys("Escape");
    run.leave(0);
  }
  // The places file as quire wrote it before: the document keyed by its bytes as a plain
  // run loads them, standing on chapter 3's fourth line.
  const std::string places = state + "/quire/places";
  OpenedBook opened = open_book(parse_command_line({doc}).options);
  ASSERT_EQ(opened.error, "");
  write_file(places, "quire places 1\n" + loaded_identity(opened.volumes) + " 0 1 2 1 3\nend 1\n");
  {
    QuireRun run(state, {doc});
    EXPECT_TRUE(top_row_shows(run, "Chapter 3 Line 4")) << run.pane.screen();
    run.keys("Escape");
    run.leave(0);
  }
  const std::string kept = read_file(places);
  EXPECT_EQ(kept, "quire places 1\n" + book_identity(opened.volumes) + " 0 1 2 1 3\nend 1\n");
  std::filesystem::remove_all(state);
}

// A document of many volumes, laid out behind its first screen: the place it was left in
// a later volume is found from its first volume, and opens once that volume is laid out.
TEST(ResumeEndToEnd, ADocumentOfManyVolumesResumesInALaterVolume) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string state = temp_path("resume-many-state");
  std::filesystem::remove_all(state);
  const std::string doc = temp_path("resume-many.txt");
  std::string text;
  for (int s = 1; s <= 3000; ++s) {
    const std::string heading = "Section " + std::to_string(s) + " of the text";
    text += heading + "\n" + std::string(heading.size(), '=') + "\n\n";
    for (int p = 1; p <= 30; ++p)
      text += "Paragraph " + std::to_string(p) + " of section " + std::to_string(s) + " says what it says.\n\n";
  }
  write_file(doc, text);
  auto top_row_shows = [](const QuireRun& run, const std::string& what) {
    return eventually([&] { return row_of(run.pane.screen(), 0).find(what) != std::string::npos; });
  };
  {
    QuireRun run(state, {doc, "2900"});
    ASSERT_TRUE(top_row_shows(run, "Chapter 2900 Line 1")) << run.pane.screen();
    run.keys("Down");
    ASSERT_TRUE(top_row_shows(run, "Chapter 2900 Line 2")) << run.pane.screen();
    run.keys("Escape");
    run.leave(0);
  }
  {
    QuireRun run(state, {doc});
    EXPECT_TRUE(top_row_shows(run, "Chapter 2900 Line 2")) << run.pane.screen();
    EXPECT_EQ(row_of(run.pane.screen(), 0).find("(1/"), std::string::npos) << run.pane.screen();
    run.keys("Escape");
    run.leave(0);
  }
  std::filesystem::remove_all(state);
}

}  // namespace
}  // namespace quire::testing
