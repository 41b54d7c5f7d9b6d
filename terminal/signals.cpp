#include "terminal/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace quire {

namespace {

// A signal handler sees no context, so what it sets lives here; one console at a time
// owns it (open refuses a second).
volatile sig_atomic_t stop_flag = 0;  // the signal's number
volatile sig_atomic_t resize_flag = 0;
volatile sig_atomic_t suspend_flag = 0;
volatile sig_atomic_t continue_flag = 0;
// The pipe that wakes the wait is made once and kept for the whole run: threads that
// wake it (the reading of a document behind its first screen) may outlive the console,
// and a pipe closed under them could see its number given to a file they would write in.
std::atomic<int> wake_read{-1};
std::atomic<int> wake_write{-1};
bool owned = false;  // by the console open now

extern "C" void on_signal(int sig) {
  int saved = errno;
  if (sig == SIGWINCH)
    resize_flag = 1;
  else if (sig == SIGTSTP)
    suspend_flag = 1;
  else if (sig == SIGCONT)
    continue_flag = 1;
  else if (stop_flag == 0)
    stop_flag = sig;
  if (wake_write >= 0) {
    char byte = 0;
    ssize_t ignored = write(wake_write, &byte, 1);  // a full pipe is awake already
    (void)ignored;
  }
  errno = saved;
}

// The signals that end quire through its exit: those whose default ends the process,
// less the ones a fault raises (SIGSEGV and the like, which cannot be returned from)
// and SIGPIPE, which quire ignores so that a write to a closed pipe fails instead.
const std::vector<int>& ending_list() {
  static const std::vector<int> list = [] {
    std::vector<int> v{SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM,
                       SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF, SIGIO,  SIGPWR};
#ifdef SIGSTKFLT
    v.push_back(SIGSTKFLT);
#endif
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) v.push_back(sig);
    return v;
  }();
  return list;
}

}  // namespace

bool TerminalSignals::install(std::string& error) {
  if (owned) {
    error = "the terminal is already taken";
    return false;
  }
  if (wake_read < 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
      error = std::string("cannot make a pipe: ") + std::strerror(errno);
      return false;
    }
    wake_write = fds[1];
    wake_read = fds[0];
  }
  drain();  // what woke it before this console is no news to it
  owned = true;
  stop_flag = 0;
  resize_flag = 0;
  suspend_flag = 0;
  continue_flag = 0;
  struct sigaction action = {};
  action.sa_handler = on_signal;
  // One handler at a time: signals that come together are taken in turn, so the one
  // taken first is the one noted first.
  sigemptyset(&action.sa_mask);
  for (int sig : ending_list()) sigaddset(&action.sa_mask, sig);
  action.sa_flags = SA_RESTART;  // other reads and writes go on; poll returns anyway
  auto catch_signal = [&](int sig, bool unless_ignored) {
    if (saved_count_ == most_caught) return false;
    Saved& saved = old_[saved_count_];
    if (sigaction(sig, nullptr, &saved.action) != 0) return false;
    // A signal ignored when quire started (nohup, a background job) stays ignored.
    if (unless_ignored && saved.action.sa_handler == SIG_IGN) return false;
    if (sigaction(sig, &action, nullptr) != 0) return false;
    saved.sig = sig;
    ++saved_count_;
    return true;
  };
  for (int sig : ending_list()) catch_signal(sig, true);
  catch_signal(SIGWINCH, false);
  can_stop_ = catch_signal(SIGTSTP, true);
  catch_signal(SIGCONT, false);
  // A background job that sets the terminal's modes gets SIGTTOU, and every retry after
  // a SIGCONT gets it again: a quire asked to end while stopped there would stay stopped.
  // Blocked, the terminal lets the call through; quire asks whether it is in the
  // foreground instead, and stops itself where it must wait for the terminal.
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &mask_before_);
  installed_ = true;
  return true;
}

int TerminalSignals::hold_ending_signals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int sig : ending_list()) {
    sigaddset(&ending, sig);
    sigaddset(&mask_before_, sig);  // still blocked once the handlers are put back
  }
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  return stop_flag;
}

int TerminalSignals::ending_signal_waiting() {
  sigset_t waiting;
  if (sigpending(&waiting) != 0) return 0;
  for (int sig : ending_list())
    if (sigismember(&waiting, sig)) return sig;
  return 0;
}

bool TerminalSignals::in_foreground(int terminal_fd) {
  // No foreground group at all (0) is nobody else's either.
  pid_t foreground = tcgetpgrp(terminal_fd);
  return foreground <= 0 || foreground == getpgrp();
}

bool TerminalSignals::wait_for_foreground(int terminal_fd) {
  while (!in_foreground(terminal_fd)) {
    if (stop_flag) return false;
    // The stop a terminal gives a background job, for the whole job as the terminal
    // would; a job the shell cannot continue (an orphaned one) is not stopped, and waits
    // here for its terminal or a signal instead.
    sigset_t ttou, before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    kill(0, SIGTTOU);
    sigprocmask(SIG_UNBLOCK, &ttou, &before);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    pollfd wake = {wake_read, POLLIN, 0};
    if (!in_foreground(terminal_fd) && !stop_flag) poll(&wake, 1, 100);
    drain();
  }
  return stop_flag == 0;
}

TerminalSignals::~TerminalSignals() {
  if (!installed_) return;
  for (int k = 0; k < saved_count_; ++k) sigaction(old_[k].sig, &old_[k].action, nullptr);
  sigprocmask(SIG_SETMASK, &mask_before_, nullptr);
  owned = false;
}

int TerminalSignals::wake_fd() const { return wake_read; }

void TerminalSignals::wake() {
  if (wake_write < 0) return;
  char byte = 0;
  ssize_t ignored = write(wake_write, &byte, 1);  // a full pipe is awake already
  (void)ignored;
}

void TerminalSignals::drain() {
  char buf[64];
  while (read(wake_read, buf, sizeof buf) > 0) {
  }
}

int TerminalSignals::stop_signal() const { return stop_flag; }

namespace {
bool take(volatile sig_atomic_t& flag) {
  if (!flag) return false;
  flag = 0;
  return true;
}
}  // namespace

bool TerminalSignals::take_resize() { return take(resize_flag); }
bool TerminalSignals::take_suspend() { return take(suspend_flag); }
bool TerminalSignals::take_continued() { return take(continue_flag); }

// The whole foreground job stops, as it would for the suspend key with the terminal's
// own signals on: a pipeline feeding quire its book stops with it.
void TerminalSignals::stop_here() {
  struct sigaction ours = {}, stop = {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp, before;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, &before);
  kill(0, SIGTSTP);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  suspend_flag = 0;
  continue_flag = 0;
}

}  // namespace quire
