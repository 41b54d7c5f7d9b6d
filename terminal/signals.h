// The signals a terminal program must answer. Every signal whose default would end the
// process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, ...) ends the reader through its own
// exit instead, so the terminal is given back; SIGWINCH redraws; SIGTSTP gives the
// terminal back and stops; SIGCONT takes it again. A handler can only set a flag, so each
// also writes a byte to a pipe that the console's wait watches: a signal that lands just
// before the wait still wakes it.
#pragma once

#include <csignal>
#include <string>

namespace quire {

class TerminalSignals {
 public:
  TerminalSignals() = default;
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;
  ~TerminalSignals();  // puts back the handlers it found

  // Catches the signals; false (with `error`) when the pipe cannot be made.
  bool install(std::string& error);

  int wake_fd() const;          // readable after any of the signals, or a wake()
  // Wakes the console's wait as a signal does, from any thread: work done behind the
  // reader (a volume read) that it may want to show.
  static void wake();
  void drain();                 // empties the pipe after a wake-up
  int stop_signal() const;      // the ending signal that came, or 0
  bool take_resize();           // a SIGWINCH came since the last call
  bool take_suspend();          // a SIGTSTP came since the last call
  bool take_continued();        // a SIGCONT came since the last call

  // Whether quire's process group is the terminal's foreground one: only then may it
  // set the terminal's modes or draw on it. A terminal that cannot say, or has no
  // foreground group, counts as ours.
  static bool in_foreground(int terminal_fd);
  // Stops quire as a background job is stopped when it wants its terminal, until it is
  // continued in the foreground; false when an ending signal came first, or comes while
  // it waits. While quire has the signals a terminal never stops it by itself (SIGTTOU
  // stays blocked), so that nothing on the way out can stop it for ever.
  bool wait_for_foreground(int terminal_fd);

  // From now on every ending signal waits, blocked, past this object's end too: the
  // program is leaving and must finish doing so. Returns the ending signal that came
  // before, or 0.
  int hold_ending_signals();
  // An ending signal that waits, blocked, or 0.
  static int ending_signal_waiting();

  // Stops quire as the terminal's suspend key would, once the terminal is given back;
  // returns when it is continued. Not where SIGTSTP was ignored when quire started:
  // whoever started it does not mean it to stop.
  bool can_stop() const { return can_stop_; }
  void stop_here();

 private:
  bool installed_ = false;
  bool can_stop_ = false;
  sigset_t mask_before_{};
  struct Saved {
    int sig;
    struct sigaction action;
  };
  static constexpr int most_caught = 80;  // the ending signals, real-time ones too
  Saved old_[most_caught] = {};
  int saved_count_ = 0;
};

}  // namespace quire
