// The signals a terminal program must answer: SIGINT, SIGTERM and SIGHUP end the reader
// through its own exit, SIGWINCH redraws. A handler can only set a flag, so each also
// writes a byte to a pipe that the console's wait watches: a signal that lands just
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
  bool stop_requested() const;  // SIGINT, SIGTERM or SIGHUP came
  bool take_resize();           // a SIGWINCH came since the last call

 private:
  bool installed_ = false;
  struct sigaction old_[4] = {};
};

}  // namespace quire
