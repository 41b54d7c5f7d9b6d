/*
 * Runs quire under a private tmux server and watches it through tmux commands and small files in a
 * temporary folder. The pane's script and the test take turns by those files: the script waits for
 * `go` and `continue`, and its `pid`, `stopped` and `status` tell the test how far it has come. A
 * test calls wait_for_shell first, to keep the screen and modes as they were, then wait_for_quire,
 * and later compares the terminal with what it kept. The pane changes in its own time, so the
 * waits poll through eventually.
 */
#include "support/tmux_pane.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_program.h"

namespace quire::testing {

namespace {

namespace fs = std::filesystem;

// Reads until the command closes its output. Its exit status is dropped and a failed popen gives
// an empty string, so callers can judge by the text alone.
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

// The shell prints two known lines and a prompt, notes its terminal modes, and waits for
// the test's word before it runs quire (through quire.sh, which execs it, so the pid
// noted is quire's); afterwards it notes quire's status and the modes again. With job
// control, a stopped quire (status 148, SIGTSTP's) is noted and continued on the word.
const char* shell_script = R"(
[ -n "$JOBS" ] && set -m
printf 'quire e2e: the first line\n    the second line, indented\nprompt> '
stty -g > "$DIR/stty.before"
while [ ! -e "$DIR/go" ]; do sleep 0.02; done
sh -c 'echo $$ > "$DIR/pid"; exec sh "$DIR/quire.sh"'
status=$?
while [ -n "$JOBS" ] && [ $status = 148 ]; do
  stty -g > "$DIR/stty.stopped"
  : > "$DIR/stopped"
  while [ ! -e "$DIR/continue" ]; do sleep 0.02; done
  rm -f "$DIR/continue" "$DIR/stopped"
  fg >/dev/null
  status=$?
done
echo $status > "$DIR/status.new"
stty -g > "$DIR/stty.after"
mv "$DIR/status.new" "$DIR/status"
exec sleep 600
)";

// quire's own command line, with the locale and terminal the test asks for and nothing
// of the test's environment that would override them.
std::string quire_command(const PaneSetup& setup, const std::string& dir) {
  // piped_from and run_through go in unquoted, as shell text that may hold several words; the
  // arguments and values are quoted one by one.
  std::string cmd = setup.piped_from.empty() ? "" : setup.piped_from + " | ";
  // LC_ALL and LC_CTYPE outrank LANG, so they have to be unset for the test's locale to count.
  cmd += "exec env -u LC_ALL -u LC_CTYPE -u NO_COLOR -u QUIRE_STATE LANG=" + shell_quote(setup.lang);
  cmd += " XDG_STATE_HOME=" + shell_quote(setup.state_home.empty() ? dir + "/state" : setup.state_home);
  // env lets a later assignment win, so an entry here can replace the state folder above, but a
  // `term` or `no_color` that is set replaces an entry here.
  for (const std::string& e : setup.env) cmd += " " + shell_quote(e);
  if (!setup.term.empty()) cmd += " TERM=" + shell_quote(setup.term);
  if (!setup.no_color.empty()) cmd += " NO_COLOR=" + shell_quote(setup.no_color);
  if (!setup.run_through.empty()) cmd += " " + setup.run_through;
  if (setup.instead.empty()) cmd += " " + shell_quote(QUIRE_BINARY);
  // With `instead` set, neither quire's path nor `args` is added.
  for (const std::string& a : setup.instead.empty() ? setup.args : setup.instead) cmd += " " + shell_quote(a);
  return cmd + "\n";
}

std::string hex_of(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The bytes are taken as unsigned so that one from 0x80 up indexes the digits correctly: "\x1b["
  // gives " 1b 5b".
  for (unsigned char b : bytes) {
    out += ' ';
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

}  // namespace

bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxPane::TmuxPane(const PaneSetup& setup) {
  static int count = 0;
  // The process number keeps test programs running side by side apart, and the count keeps apart
  // the panes of one program.
  socket_ = "quire-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  char dir_template[] = "/tmp/quire-e2e-XXXXXX";
  dir_ = mkdtemp(dir_template);
  // Both scripts must exist before tmux starts, because the new session runs run.sh at once.
  write_file(dir_ + "/run.sh", shell_script);
  write_file(dir_ + "/quire.sh", quire_command(setup, dir_));
  // The server itself reads UTF-8 whatever the test's locale; quire gets its own above.
  std::string jobs = setup.job_control ? " JOBS=1" : "";
  // The empty configuration keeps the user's own tmux settings out of the test.
  tmux("-f /dev/null new-session -d -x " + std::to_string(setup.columns) + " -y " + std::to_string(setup.rows) +
       " -s e2e \"env DIR='" + dir_ + "'" + jobs + " sh '" + dir_ + "/run.sh'\"");
  // Asked for while the server runs, as the destructor needs the path once the server can no
  // longer answer.
  socket_path_ = flag("socket_path");
  // Recording starts after the shell does, but quire waits for `go`, so nothing it writes comes
  // too early to be recorded.
  if (setup.record_output) tmux("pipe-pane -o -t e2e 'cat >> " + shell_quote(dir_ + "/output") + "'");
}

TmuxPane::~TmuxPane() {
  // The server ends before the folder goes, since the pane's script works in it. The error codes
  // keep the removals from throwing out of a destructor.
  tmux("kill-server");
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
  if (!socket_path_.empty()) fs::remove(socket_path_, ignored);
}

// TMUX is unset so that tests started inside a tmux session do not pass for part of it. Errors are
// discarded: a failed command reads as empty text.
std::string TmuxPane::tmux(const std::string& args) const {
  return run("env -u TMUX LANG=C.UTF-8 tmux -L " + socket_ + " " + args + " 2>/dev/null");
}

std::string TmuxPane::screen() const { return tmux("capture-pane -p -t e2e"); }
std::string TmuxPane::screen_with_colours() const { return tmux("capture-pane -p -e -N -t e2e"); }

std::string TmuxPane::flag(const std::string& name) const {
  // The newline that ends tmux's answer is cut, so that a flag compares equal to "1" or "0".
  std::string v = tmux("display-message -p -t e2e '#{" + name + "}'");
  while (!v.empty() && v.back() == '\n') v.pop_back();
  return v;
}

std::string TmuxPane::cursor() const { return flag("cursor_x") + "," + flag("cursor_y"); }
bool TmuxPane::has(const std::string& file) const { return fs::exists(dir_ + "/" + file); }
std::string TmuxPane::file(const std::string& name) const { return read_file(dir_ + "/" + name); }
void TmuxPane::send_bytes(std::string_view bytes) const { tmux("send-keys -t e2e -H" + hex_of(bytes)); }
void TmuxPane::start_quire() const { write_file(dir_ + "/go", ""); }
// Call this after wait_for_quire, which waits for the pid file: std::stoi throws on the empty text
// of a missing one.
int TmuxPane::quire_pid() const { return std::stoi(file("pid")); }
bool TmuxPane::stopped() const { return has("stopped"); }
void TmuxPane::continue_quire() const { write_file(dir_ + "/continue", ""); }
std::string TmuxPane::output() const { return file("output"); }

std::string TmuxPane::output_of_ended_quire() const {
  const std::string mark = "\x1b]2;quire e2e: recorded\x07";  // the pane's title: no cell changes
  std::ofstream(flag("pane_tty"), std::ios::binary) << mark;
  std::string out;
  EXPECT_TRUE(eventually([&] {
    out = output();
    return out.find(mark) != std::string::npos;
  })) << "the pane's output was not recorded";
  // If the mark never came, find gives npos and the whole recording is returned, with the failure
  // already reported.
  return out.substr(0, out.find(mark));
}

ShellScreen wait_for_shell(const TmuxPane& pane) {
  EXPECT_TRUE(eventually([&] {
    return pane.has("stty.before") && pane.screen().find("prompt>") != std::string::npos;
  }));
  return {pane.screen(), pane.cursor(), pane.file("stty.before")};
}

TerminalAbilities abilities_of(const std::string& term) {
  auto has = [&](const char* capability) {
    // tput prints the capability's sequence, so no output means that the terminal type lacks it or
    // is unknown.
    return !run("tput -T " + shell_quote(term) + " " + capability + " 2>/dev/null").empty();
  };
  return {has("smcup"), has("civis")};
}

void wait_for_quire(const TmuxPane& pane, TerminalAbilities can) {
  pane.start_quire();
  // The pid is noted before quire is executed, so the file alone does not show that quire has
  // drawn. A failed ASSERT leaves only this function; the caller has to check for it.
  ASSERT_TRUE(eventually([&] {
    return pane.has("pid") && pane.screen().find("quire e2e: the first line") == std::string::npos &&
           (!can.alternate_screen || pane.flag("alternate_on") == "1") &&
           (!can.hides_cursor || pane.flag("cursor_flag") == "0");
  })) << pane.screen();
}

void expect_terminal_given_back(const TmuxPane& pane, const ShellScreen& before) {
  // Call this once stopped() is true: the script saves these modes before it makes `stopped`, and
  // nothing here waits.
  EXPECT_EQ(pane.file("stty.stopped"), before.modes);
  EXPECT_EQ(pane.flag("cursor_flag"), "1");
  EXPECT_EQ(pane.flag("keypad_flag"), "0");
  EXPECT_EQ(pane.flag("alternate_on"), "0");
  // The shell's own screen, below which it has said that the job stopped.
  std::string shell_text = before.text.substr(0, before.text.find("prompt>") + 7);
  // The 7 is the length of "prompt>", so the comparison ends with the prompt and ignores what
  // follows it.
  EXPECT_EQ(pane.screen().substr(0, shell_text.size()), shell_text);
}

void expect_shell_back(const TmuxPane& pane, const ShellScreen& before, TerminalAbilities can, int status) {
  // The script saves stty.after first and then renames the finished status into place, so both
  // files are whole once `status` exists.
  ASSERT_TRUE(eventually([&] { return pane.has("status"); })) << pane.screen();
  EXPECT_EQ(pane.file("status"), std::to_string(status) + "\n");
  EXPECT_EQ(pane.file("stty.after"), before.modes);
  EXPECT_EQ(pane.flag("cursor_flag"), "1");
  EXPECT_EQ(pane.flag("keypad_flag"), "0");
  EXPECT_EQ(pane.flag("keypad_cursor_flag"), "0");
  EXPECT_EQ(pane.flag("alternate_on"), "0");
  if (!can.alternate_screen) return;
  EXPECT_EQ(pane.screen(), before.text);
  EXPECT_EQ(pane.cursor(), before.cursor);
}

ScreenDump quire_dump(const std::string& arguments) {
  return read_dump(run_program(shell_quote(QUIRE_BINARY) + " --dump cells --keys " + arguments).out);
}

std::string pane_shows(const TmuxPane& pane, const ScreenDump& dump, const PaneLook& look, const PanePlace& place) {
  std::string difference;
  bool hidden = (dump.cursor_shape & 0x2000) != 0 && look.hides_cursor;
  // The row is the high byte and the column the low one, and the row is held to the last one
  // shown: 0x1805 is row 24, column 5, but row 23 where 24 rows are shown.
  int row = std::min(dump.cursor_pos >> 8, place.rows_shown - 1), column = dump.cursor_pos & 0xFF;
  std::string cursor = std::to_string(place.left + column) + "," + std::to_string(place.top + row);
  eventually([&] {
    difference = first_difference(read_capture(pane.screen_with_colours(), place.pane_rows, place.pane_columns),
                                  dump, look, place);
    // The cursor is looked at only once the cells agree, and its place only when it should be
    // visible. Each try starts `difference` afresh, so an empty result means that the last try
    // matched.
    if (difference.empty() && pane.flag("cursor_flag") != (hidden ? "0" : "1"))
      difference = std::string("the cursor is ") + (hidden ? "shown" : "hidden");
    if (difference.empty() && !hidden && pane.cursor() != cursor)
      difference = "the cursor is at " + pane.cursor() + ", not " + cursor;
    return difference.empty();
  });
  return difference;
}

}  // namespace quire::testing
