// However quire is made to leave a real terminal, the place is kept: signals one after
// another in any number and order, a terminal closed under twenty readers at once, and a
// place that cannot be kept is said once the screen is the user's again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/book_loader.h"
#include "quire/reading_state.h"
#include "support/run_program.h"
#include "support/test_book.h"
#include "support/tmux_pane.h"

namespace quire::testing {
namespace {

namespace fs = std::filesystem;

std::string identity_of_file(const std::string& path) {
  LoadedBook book = load_book_file(path);
  EXPECT_EQ(book.error, "") << path;
  std::vector<BookImage> volumes;
  volumes.push_back(std::move(book.image));
  return book_identity(volumes);
}

// The chapter selected at a kept place, from 0.
long chapter_at(const std::optional<ReadingPlace>& place) {
  return place ? long{place->index_top} + place->selection_row - 1 : -1;
}

// Sends `signals` over and over, in turn, until `pid` is gone (at most a few seconds):
// the first of them is the first quire gets, and others keep coming while it leaves.
void keep_signalling(pid_t pid, const std::vector<int>& signals) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (size_t k = 0; std::chrono::steady_clock::now() < give_up; ++k)
    if (kill(pid, signals[k % signals.size()]) != 0) return;
}

// Files in the state folder beside the places file.
std::vector<std::string> others_beside(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& f : fs::directory_iterator(folder))
    if (f.path().filename() != "places") names.push_back(f.path().filename());
  return names;
}

TEST(LeavingEndToEnd, SignalsInAnyNumberAndOrderKeepThePlace) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string book = temp_path("leaving.img");
  write_book(book, make_book(5, 40));
  const std::string identity = identity_of_file(book);
  struct Case {
    const char* what;
    std::vector<int> signals;
  } cases[] = {
      {"hang-ups", {SIGHUP}},
      {"terminates", {SIGTERM}},
      {"interrupts", {SIGINT}},
      // Signals that wait together are taken lowest first: the first sent is the lowest.
      {"a hang-up, then every kind", {SIGHUP, SIGTERM, SIGINT}},
      {"an interrupt, then terminates and interrupts", {SIGINT, SIGTERM, SIGTERM, SIGINT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string state = temp_path("leaving-state");
    fs::remove_all(state);
    PaneSetup setup;
    setup.rows = 24;
    setup.state_home = state;
    setup.args = {"--book", book};
    TmuxPane pane(setup);
    ShellScreen before = wait_for_shell(pane);
    wait_for_quire(pane);
    pane.tmux("send-keys -t e2e Right Right Down Down");
    ASSERT_TRUE(eventually([&] { return pane.screen().find("c3 l3 ") != std::string::npos; })) << pane.screen();
    keep_signalling(pane.quire_pid(), c.signals);
    expect_shell_back(pane, before, {}, 128 + c.signals.front());
    const std::optional<ReadingPlace> kept = recall_place(state + "/quire", identity);
    ASSERT_TRUE(kept) << "the place was lost";
    EXPECT_EQ(chapter_at(kept), 2);
    EXPECT_EQ(kept->chapter_top, 2u);
    EXPECT_EQ(others_beside(state + "/quire"), std::vector<std::string>{});
    fs::remove_all(state);
  }
}

// Twenty readers in the windows of one terminal server, each a book of its own and all
// keeping their places in one folder: the server goes, every reader gets its hang-up at
// once, and every place is kept.
TEST(LeavingEndToEnd, TwentyReadersClosedAtOnceKeepTwentyPlaces) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  constexpr int readers = 20;
  const std::string dir = temp_path("leaving-twenty");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string socket = "quire-e2e-twenty-" + std::to_string(getpid());
  auto tmux = [&](const std::string& args) {
    return run_program("env -u TMUX LANG=C.UTF-8 tmux -L " + socket + " " + args + " 2>/dev/null").out;
  };
  std::vector<std::string> identities;
  for (int k = 0; k < readers; ++k) {
    const std::string book = dir + "/book" + std::to_string(k) + ".img";
    write_book(book, make_book(3 + static_cast<unsigned>(k), 10));
    identities.push_back(identity_of_file(book));
    const std::string command = "echo $$ > " + shell_quote(dir + "/pid" + std::to_string(k)) +
                                "; exec env -u QUIRE_STATE LANG=C.UTF-8 XDG_STATE_HOME=" + shell_quote(dir + "/state") +
                                " " + shell_quote(QUIRE_BINARY) + " --book " + shell_quote(book);
    const std::string window = std::string(k == 0 ? "-f /dev/null new-session -d -x 80 -y 24 -s twenty"
                                                  : "new-window -t twenty");
    tmux(window + " " + shell_quote("sh -c " + shell_quote(command)));
  }
  std::vector<pid_t> pids;
  for (int k = 0; k < readers; ++k) {
    const std::string target = "-t twenty:" + std::to_string(k);
    ASSERT_TRUE(eventually([&] {
      return fs::exists(dir + "/pid" + std::to_string(k)) &&
             tmux("display-message -p " + target + " '#{alternate_on}'") == "1\n";
    })) << "reader " << k;
    pids.push_back(std::stoi(read_file(dir + "/pid" + std::to_string(k))));
    tmux("send-keys " + target + " Right");
    ASSERT_TRUE(eventually([&] { return tmux("capture-pane -p " + target).find("c2 l1 ") != std::string::npos; }))
        << "reader " << k;
  }
  tmux("kill-server");
  for (pid_t pid : pids) EXPECT_TRUE(eventually([&] { return kill(pid, 0) != 0; })) << "quire " << pid << " is still there";
  int kept = 0;
  for (const std::string& identity : identities) kept += chapter_at(recall_place(dir + "/state/quire", identity)) == 1;
  EXPECT_EQ(kept, readers);
  EXPECT_EQ(others_beside(dir + "/state/quire"), std::vector<std::string>{});
  fs::remove_all(dir);
}

// quire as a job of an interactive shell when the terminal closes: the terminal's
// hang-up and the shell's own to its job come one after the other, and the place is
// kept every time.
TEST(LeavingEndToEnd, ATerminalClosedUnderAnInteractiveShellKeepsThePlace) {
  if (!have_tmux() || std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux or bash is missing";
  const std::string dir = temp_path("leaving-shell");
  const std::string book = dir + "/book.img";
  for (int trial = 0; trial < 3; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    fs::remove_all(dir);
    fs::create_directories(dir);
    write_book(book, make_book(5, 10));
    const std::string socket = "quire-e2e-shell-" + std::to_string(getpid());
    auto tmux = [&](const std::string& args) {
      return run_program("env -u TMUX LANG=C.UTF-8 tmux -L " + socket + " " + args + " 2>/dev/null").out;
    };
    tmux("-f /dev/null new-session -d -x 80 -y 24 -s shell " +
         shell_quote("env -u QUIRE_STATE LANG=C.UTF-8 XDG_STATE_HOME=" + shell_quote(dir + "/state") + " bash --norc --noprofile -i"));
    const std::string command = "sh -c 'echo $$ > " + dir + "/pid; exec " + QUIRE_BINARY + " --book " + book + "'";
    tmux("send-keys -t shell " + shell_quote(command) + " Enter");
    ASSERT_TRUE(eventually([&] { return fs::exists(dir + "/pid") && tmux("display-message -p -t shell '#{alternate_on}'") == "1\n"; }));
    const pid_t pid = std::stoi(read_file(dir + "/pid"));
    tmux("send-keys -t shell Right Right");
    ASSERT_TRUE(eventually([&] { return tmux("capture-pane -p -t shell").find("c3 l1 ") != std::string::npos; }));
    tmux("kill-session -t shell");
    EXPECT_TRUE(eventually([&] { return kill(pid, 0) != 0; }));
    EXPECT_EQ(chapter_at(recall_place(dir + "/state/quire", identity_of_file(book))), 2) << "the place was lost";
    tmux("kill-server");
  }
  fs::remove_all(dir);
}

// The folder's places file cannot be written (something else took its name): quire says
// so in one line that the user sees on the screen given back.
TEST(LeavingEndToEnd, APlaceThatCannotBeKeptIsSaid) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string state = temp_path("leaving-unkept");
  fs::remove_all(state);
  fs::create_directories(state + "/quire/places");
  const std::string book = temp_path("leaving-unkept.img");
  write_book(book, make_book(3, 10));
  PaneSetup setup;
  setup.rows = 24;
  setup.state_home = state;
  setup.args = {"--book", book};
  TmuxPane pane(setup);
  wait_for_shell(pane);
  wait_for_quire(pane);
  pane.tmux("send-keys -t e2e Escape");
  ASSERT_TRUE(eventually([&] { return pane.has("status"); })) << pane.screen();
  EXPECT_EQ(pane.file("status"), "0\n");
  EXPECT_EQ(pane.flag("alternate_on"), "0");
  const std::string said = "quire: where the book was left cannot be kept: " + state + "/quire/places: Is a directory\n";
  // Written before quire ended; the pane may show it a moment after.
  std::string screen;
  EXPECT_TRUE(eventually([&] {
    screen = pane.tmux("capture-pane -p -J -t e2e");  // the long line joined
    return screen.find("prompt> " + said) != std::string::npos;
  })) << screen;
  EXPECT_EQ(screen.find("quire:"), screen.rfind("quire:")) << screen;
  fs::remove_all(state);
}

}  // namespace
}  // namespace quire::testing
