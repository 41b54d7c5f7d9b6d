// The mouse wheel in a real xterm on a virtual X screen: quire asks for the alternate
// screen's wheel-as-arrows mode, so the wheel scrolls a chapter. xterm prints its screen
// to a file on F12 (its print action), which is how the test reads what it shows.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/tmux_pane.h"

namespace quire::testing {
namespace {

bool have(const char* program) {
  return run_program(std::string("command -v ") + program + " >/dev/null").status == 0;
}

std::vector<std::string> trimmed_rows(const std::string& text) {
  std::vector<std::string> rows;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(at, end - at);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
    at = end + 1;
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// An X server and an xterm of the test's own, running quire on its guide's chapter 2.
// The server does not start afresh when a client leaves: xdotool, done before the xterm
// has its window, would leave the xterm no display.
class Xterm {
 public:
  Xterm() : dir_(temp_path("xterm")) {
    run_program("mkdir -p " + shell_quote(dir_));
    run_program("(Xvfb -displayfd 3 -noreset -screen 0 800x600x24 -nolisten tcp 3>" + shell_quote(dir_ + "/display") +
                " >/dev/null 2>&1 & echo $! >" + shell_quote(dir_ + "/xvfb.pid") + ")");
    eventually([&] { return read_file(dir_ + "/display").find('\n') != std::string::npos; });
    display_ = ":" + read_file(dir_ + "/display");
    display_.pop_back();
    std::string quire = shell_quote(QUIRE_BINARY) + " 2; echo $? > " + shell_quote(dir_ + "/status");
    run_program("(DISPLAY=" + display_ + " xterm -geometry 80x25+0+0 -xrm 'XTerm*printerCommand: cat > " +
                dir_ + "/screen.new && mv " + dir_ + "/screen.new " + dir_ +
                "/screen' -xrm 'XTerm*printAttributes: 0' -xrm 'XTerm*printerExtent: true'"
                " -xrm 'XTerm*VT100.translations: #override <Key>F12: print()'"
                " -e sh -c " + shell_quote("LANG=C.UTF-8 XDG_STATE_HOME=" + dir_ + "/state " + quire) + " >/dev/null 2>&1 & echo $! >" +
                shell_quote(dir_ + "/xterm.pid") + ")");
    xdo("mousemove 100 100");  // the pointer on the xterm: keys go where it is
  }
  ~Xterm() {
    for (const char* pid : {"/xterm.pid", "/xvfb.pid"}) {
      std::string p = read_file(dir_ + pid);
      if (!p.empty()) kill(std::stoi(p), SIGTERM);
    }
  }

  void xdo(const std::string& args) const { run_program("DISPLAY=" + display_ + " xdotool " + args); }

  // The screen as xterm prints it now; empty when it prints nothing.
  std::vector<std::string> print_screen() const {
    run_program("rm -f " + shell_quote(dir_ + "/screen"));
    xdo("key F12");
    // Before the xterm is up, F12 goes nowhere: soon ask again.
    for (int k = 0; k < 20 && read_file(dir_ + "/screen").empty(); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return trimmed_rows(read_file(dir_ + "/screen"));
  }

  // Polls the printed screen until `done` holds for it.
  bool shows(const std::function<bool(const std::vector<std::string>&)>& done) const {
    return eventually([&] { return done(print_screen()); });
  }

  std::string status() const { return read_file(dir_ + "/status"); }

 private:
  std::string dir_, display_;
};

std::vector<std::string> dump_rows(const std::string& keys) {
  return trimmed_rows(run_program(shell_quote(QUIRE_BINARY) + " --dump text --keys " + keys + " 2").out);
}

TEST(TerminalWheel, TheWheelScrollsAChapterInXterm) {
  if (!have("Xvfb") || !have("xterm") || !have("xdotool")) GTEST_SKIP() << "needs xvfb, xterm and xdotool";
  Xterm xterm;
  std::vector<std::string> top = dump_rows("''");
  auto at_top = [&](const std::vector<std::string>& rows) { return rows == top; };
  ASSERT_TRUE(xterm.shows(at_top)) << "quire's first screen did not show";
  xterm.xdo("click 5 click 5");
  // However many lines a notch is in this xterm, the chapter is scrolled by Down keys.
  EXPECT_TRUE(xterm.shows([&](const std::vector<std::string>& rows) {
    for (int k = 1; k <= 40; ++k)
      if (rows == dump_rows("'Down*" + std::to_string(k) + "'")) return true;
    return false;
  })) << "the wheel did not scroll the chapter down";
  xterm.xdo("click 4 click 4");
  EXPECT_TRUE(xterm.shows(at_top)) << "the wheel did not scroll the chapter back up";
  xterm.xdo("key Escape");
  EXPECT_TRUE(eventually([&] { return xterm.status() == "0\n"; }));
}

}  // namespace
}  // namespace quire::testing
