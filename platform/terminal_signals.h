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

  int wake_fd() const;          // readable after any of the signals
  void drain();                 // empties the pipe after a wake-up
  int stop_signal() const;      // the ending signal that came, or 0
  bool take_resize();           // a SIGWINCH came since the last call
  bool take_suspend();          // a SIGTSTP came since the last call
  bool take_continued();        // a SIGCONT came since the last call

  // Stops quire as the terminal's suspend key would, once the terminal is given back;
  // returns when it is continued. Not where SIGTSTP was ignored when quire started:
  // whoever started it does not mean it to stop.
  bool can_stop() const { return can_stop_; }
  void stop_here();

 private:
  bool installed_ = false;
  bool can_stop_ = false;
  struct Saved {
    int sig;
    struct sigaction action;
  };
  static constexpr int most_caught = 80;  // the ending signals, real-time ones too
  Saved old_[most_caught] = {};
  int saved_count_ = 0;
};

}  // namespace quire
