// quire in a real terminal: a tmux server of its own with one pane (80x25 unless the
// test asks for another size), whose shell prints known text and then, when the test
// says so, runs quire.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/eventually.h"
#include "support/pane_cells.h"

namespace quire::testing {

bool have_tmux();

// How quire is started in the pane. An empty `term` keeps the pane's own (tmux's).
struct PaneSetup {
  std::vector<std::string> args;
  std::string term;
  std::string lang = "C.UTF-8";
  std::string no_color;  // NO_COLOR's value; empty leaves it unset
  bool record_output = false;  // keep every byte the pane's programs write (output())
  std::vector<std::string> env;  // more NAME=VALUE for quire
  // Where quire keeps its reading state (XDG_STATE_HOME): empty, a folder of the pane's
  // own, so that no test reads what another left, nor the user's own.
  std::string state_home;
  std::string piped_from;        // a command whose output is quire's standard input
  std::string run_through;       // a command that runs quire, given as its last words
  // A command run in quire's place, that runs quire itself (man, told of quire by MANPAGER).
  std::vector<std::string> instead;
  int columns = 80, rows = 25;
  // The shell runs quire as a job of its own: Ctrl+Z stops it, the shell notes that
  // (stopped()) and runs fg when the test says (continue_quire()).
  bool job_control = false;
};

class TmuxPane {
 public:
  explicit TmuxPane(const PaneSetup& setup = {});
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  std::string tmux(const std::string& args) const;
  std::string screen() const;               // the text, trailing blanks trimmed
  std::string screen_with_colours() const;  // every cell, with SGR sequences (-e -N)
  std::string flag(const std::string& name) const;
  std::string cursor() const;  // "x,y"
  bool has(const std::string& file) const;
  std::string file(const std::string& name) const;
  // Raw bytes, as a terminal sends them for a key (send-keys -H): no key names involved.
  void send_bytes(std::string_view bytes) const;
  void start_quire() const;
  int quire_pid() const;
  bool stopped() const;
  void continue_quire() const;
  std::string output() const;  // with record_output: what was written to the pane
  // With record_output, once quire has ended: all it wrote, however late the recording
  // comes. A mark written to the terminal now reaches the recording after all of it.
  std::string output_of_ended_quire() const;

 private:
  std::string socket_;
  std::string socket_path_;
  std::string dir_;
};

// What the shell showed before quire started.
struct ShellScreen {
  std::string text, cursor, modes;
};

ShellScreen wait_for_shell(const TmuxPane& pane);

// What a terminal type offers for giving the user's screen back, from its terminfo entry.
// A VT100 has neither: quire cannot keep the screen beneath it there, only the modes.
struct TerminalAbilities {
  bool alternate_screen = true;  // smcup
  bool hides_cursor = true;      // civis
};
TerminalAbilities abilities_of(const std::string& term);

// Starts quire and waits until it has the terminal: the shell's text gone from view and,
// where the terminal can, the alternate screen up and the cursor hidden.
void wait_for_quire(const TmuxPane& pane, TerminalAbilities can = {});
// quire has ended with `status`, the terminal modes are back and, where the terminal can,
// so are the shell's screen and cursor.
void expect_shell_back(const TmuxPane& pane, const ShellScreen& before, TerminalAbilities can = {},
                       int status = 0);
// The same while quire is stopped: everything but the status.
void expect_terminal_given_back(const TmuxPane& pane, const ShellScreen& before);

// What quire --keys shows: `arguments` (shell-quoted already) follow --dump cells --keys.
ScreenDump quire_dump(const std::string& arguments);
// Waits until the pane shows `dump` as the terminal console draws it at `place`, the
// cursor too; the difference found last when it does not.
std::string pane_shows(const TmuxPane& pane, const ScreenDump& dump, const PaneLook& look = {},
                       const PanePlace& place = {});

}  // namespace quire::testing
