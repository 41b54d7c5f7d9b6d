// quire in a real terminal, printing to targets that never take the printout: a command
// that does not end for ten minutes, a FIFO nobody opens, waited for up to an hour. Esc
// and signals still end the wait, long before either, and the shell gets its terminal
// back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/tmux_pane.h"

namespace quire::testing {
namespace {

bool process_gone(pid_t pid) { return !std::filesystem::exists("/proc/" + std::to_string(pid)); }

bool shows(const TmuxPane& pane, const std::string& text) { return pane.screen().find(text) != std::string::npos; }

// Opens the printout dialog and starts the printout; true once the PRINTING box shows.
bool start_printout(const TmuxPane& pane) {
  pane.send_bytes("p");
  if (!eventually([&] { return shows(pane, "PRINTOUT"); })) return false;
  pane.send_bytes("\r");
  return eventually([&] { return shows(pane, "PRINTING"); });
}

// A quire that did not answer in time, and the command it did not stop, would stay for
// hours: killed when the test ends, if they are still the programs the test started.
class KillAtEnd {
 public:
  KillAtEnd(pid_t pid, std::string program) : pid_(pid), program_(std::move(program)) {}
  ~KillAtEnd() {
    std::string cmdline = read_file("/proc/" + std::to_string(pid_) + "/cmdline");
    if (cmdline.compare(0, program_.size() + 1, program_ + '\0') == 0) kill(pid_, SIGKILL);
  }
  KillAtEnd(const KillAtEnd&) = delete;
  KillAtEnd& operator=(const KillAtEnd&) = delete;

 private:
  pid_t pid_;
  std::string program_;
};

TEST(PrinterEndToEnd, EscOrSignalEndsTheWaitForACommandThatDoesNotFinish) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  for (bool by_signal : {false, true}) {
    SCOPED_TRACE(by_signal ? "SIGTERM" : "Esc");
    std::string pid_file = temp_path(by_signal ? "signalled.pid" : "escaped.pid");
    std::remove(pid_file.c_str());
    PaneSetup setup;
    setup.args = {"--lpt1", "|echo $$ > " + shell_quote(pid_file) + "; exec sleep 600"};
    TmuxPane pane(setup);
    ShellScreen before = wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
    // The chapter fits in the pipe: the printout is sent, and quire waits for the command.
    ASSERT_TRUE(start_printout(pane)) << pane.screen();
    ASSERT_TRUE(eventually([&] { return !read_file(pid_file).empty(); }));
    pid_t command = std::stoi(read_file(pid_file));
    KillAtEnd command_guard(command, "sleep");
    KillAtEnd quire_guard(pane.quire_pid(), QUIRE_BINARY);

    if (by_signal) {
      ASSERT_EQ(kill(pane.quire_pid(), SIGTERM), 0);
      ASSERT_TRUE(eventually([&] { return pane.has("status"); })) << "quire did not end on SIGTERM";
    } else {
      pane.send_bytes("\x1b");
      // Gone, not a zombie: quire reaped it.
      ASSERT_TRUE(eventually([&] { return process_gone(command); })) << "Esc did not stop the command";
      EXPECT_TRUE(eventually([&] { return !shows(pane, "PRINTING"); })) << pane.screen();
      pane.send_bytes("\x1b");
    }
    expect_shell_back(pane, before, {}, by_signal ? 128 + SIGTERM : 0);
    EXPECT_TRUE(eventually([&] { return process_gone(command); }));
  }
}

// A command that is not there fails the printout's first byte: PRINT ERROR, and once
// quire has given the terminal back, one line there says which port failed and why.
TEST(PrinterEndToEnd, AFailedPortIsNamedOnTheTerminalAfterQuireLeaves) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  PaneSetup setup;
  setup.args = {"--lpt1", "|quire-no-such-command"};
  TmuxPane pane(setup);
  wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  KillAtEnd quire_guard(pane.quire_pid(), QUIRE_BINARY);
  pane.send_bytes("p");
  ASSERT_TRUE(eventually([&] { return shows(pane, "PRINTOUT"); })) << pane.screen();
  pane.send_bytes("\r");
  ASSERT_TRUE(eventually([&] { return shows(pane, "PRINT ERROR"); })) << pane.screen();
  EXPECT_FALSE(shows(pane, "quire: LPT1"));  // nothing written over quire's screen
  pane.send_bytes("a");
  ASSERT_TRUE(eventually([&] { return !shows(pane, "PRINT ERROR"); })) << pane.screen();
  pane.send_bytes("\x1b");
  ASSERT_TRUE(eventually([&] { return pane.has("status"); })) << pane.screen();
  // The pane wraps the line at 80 columns.
  EXPECT_TRUE(eventually([&] { return shows(pane, "quire: LPT1: |quire-no-such-command: the command ended with"); }))
      << pane.screen();
}

TEST(PrinterEndToEnd, EscStopsAByteWaitingForAFifoNobodyOpens) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  std::string fifo = temp_path("unopened.fifo");
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  PaneSetup setup;
  setup.args = {"--lpt1", fifo, "--print-timeout", "3600"};
  TmuxPane pane(setup);
  ShellScreen before = wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  ASSERT_TRUE(start_printout(pane)) << pane.screen();
  KillAtEnd quire_guard(pane.quire_pid(), QUIRE_BINARY);
  pane.send_bytes("\x1b");
  ASSERT_TRUE(eventually([&] { return !shows(pane, "PRINTING"); })) << pane.screen();
  pane.send_bytes("\x1b");
  expect_shell_back(pane, before);
  std::remove(fifo.c_str());
}

}  // namespace
}  // namespace quire::testing
