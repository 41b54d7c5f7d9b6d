// quire in a real terminal: a tmux pane runs a shell that prints known text, then quire.
// Whatever way quire ends, the shell's screen, cursor and terminal modes come back.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Polls `done` for up to ten seconds: long enough for a loaded machine, and a test that
// fails does not hang.
bool eventually(const std::function<bool()>& done) {
  for (int k = 0; k < 400; ++k) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
}

const char* shell_script = R"(
printf 'quire e2e: the first line\n    the second line, indented\nprompt> '
stty -g > "$DIR/stty.before"
while [ ! -e "$DIR/go" ]; do sleep 0.02; done
sh -c 'echo $$ > "$DIR/pid"; exec "$QUIRE"'
echo $? > "$DIR/status.new"
stty -g > "$DIR/stty.after"
mv "$DIR/status.new" "$DIR/status"
exec sleep 600
)";

// A tmux server of its own, with one 80x25 pane that runs the script above.
class TmuxPane {
 public:
  TmuxPane() {
    static int count = 0;
    socket_ = "quire-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    char dir_template[] = "/tmp/quire-e2e-XXXXXX";
    dir_ = mkdtemp(dir_template);
    std::ofstream(dir_ / "run.sh") << shell_script;
    tmux("-f /dev/null new-session -d -x 80 -y 25 -s e2e \"env DIR='" + dir_.string() +
         "' QUIRE='" QUIRE_BINARY "' LANG=C.UTF-8 sh '" + (dir_ / "run.sh").string() + "'\"");
    socket_path_ = flag("socket_path");
  }
  ~TmuxPane() {
    tmux("kill-server");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    if (!socket_path_.empty()) fs::remove(socket_path_, ignored);
  }

  std::string tmux(const std::string& args) const {
    return run("env -u TMUX tmux -L " + socket_ + " " + args + " 2>/dev/null");
  }
  std::string screen() const { return tmux("capture-pane -p -t e2e"); }
  std::string flag(const std::string& name) const {
    std::string v = tmux("display-message -p -t e2e '#{" + name + "}'");
    while (!v.empty() && v.back() == '\n') v.pop_back();
    return v;
  }
  std::string cursor() const { return flag("cursor_x") + "," + flag("cursor_y"); }
  bool has(const std::string& file) const { return fs::exists(dir_ / file); }
  std::string file(const std::string& name) const { return read_file(dir_ / name); }
  void start_quire() const { std::ofstream(dir_ / "go") << ""; }

 private:
  std::string socket_;
  std::string socket_path_;
  fs::path dir_;
};

bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// What the shell showed before quire started.
struct ShellScreen {
  std::string text, cursor, modes;
};

ShellScreen wait_for_shell(const TmuxPane& pane) {
  EXPECT_TRUE(eventually([&] { return pane.has("stty.before") && pane.screen().find("prompt>") != std::string::npos; }));
  return {pane.screen(), pane.cursor(), pane.file("stty.before")};
}

// quire has taken the terminal: the alternate screen is up with the cursor hidden, and
// the shell's text has gone from view.
void wait_for_quire(const TmuxPane& pane) {
  pane.start_quire();
  ASSERT_TRUE(eventually([&] {
    return pane.has("pid") && pane.flag("alternate_on") == "1" && pane.flag("cursor_flag") == "0";
  })) << pane.screen();
  EXPECT_EQ(pane.screen().find("the first line"), std::string::npos);
}

void expect_shell_back(const TmuxPane& pane, const ShellScreen& before) {
  ASSERT_TRUE(eventually([&] { return pane.has("status"); })) << pane.screen();
  EXPECT_EQ(pane.file("status"), "0\n");
  EXPECT_EQ(pane.screen(), before.text);
  EXPECT_EQ(pane.cursor(), before.cursor);
  EXPECT_EQ(pane.file("stty.after"), before.modes);
  EXPECT_EQ(pane.flag("alternate_on"), "0");
  EXPECT_EQ(pane.flag("cursor_flag"), "1");
  EXPECT_EQ(pane.flag("keypad_flag"), "0");
  EXPECT_EQ(pane.flag("keypad_cursor_flag"), "0");
}

pid_t quire_pid(const TmuxPane& pane) { return static_cast<pid_t>(std::stol(pane.file("pid"))); }

TEST(TerminalEndToEnd, EscGivesTheShellItsScreenBack) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane;
  ShellScreen before = wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  pane.tmux("send-keys -t e2e Escape");
  expect_shell_back(pane, before);
}

TEST(TerminalEndToEnd, SignalsEndTheReaderThroughItsExit) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    TmuxPane pane;
    ShellScreen before = wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
    ASSERT_EQ(kill(quire_pid(pane), sig), 0);
    expect_shell_back(pane, before);
  }
}

TEST(TerminalEndToEnd, ASmallTerminalShowsANoticeUntilItGrows) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane;
  ShellScreen before = wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  pane.tmux("resize-window -t e2e -x 60 -y 20");
  EXPECT_TRUE(eventually([&] { return pane.screen().find("needs an 80x25 terminal") != std::string::npos; }))
      << pane.screen();
  pane.tmux("resize-window -t e2e -x 80 -y 25");
  EXPECT_TRUE(eventually([&] { return pane.screen().find("80x25") == std::string::npos; })) << pane.screen();
  pane.tmux("send-keys -t e2e Escape");
  expect_shell_back(pane, before);
}

}  // namespace
