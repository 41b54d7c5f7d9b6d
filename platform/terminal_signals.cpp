#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace quire {

namespace {

constexpr std::array<int, 4> caught{SIGINT, SIGTERM, SIGHUP, SIGWINCH};

// A signal handler sees no context, so what it sets lives here; one console at a time
// owns it (open refuses a second).
volatile sig_atomic_t stop_flag = 0;
volatile sig_atomic_t resize_flag = 0;
int wake_read = -1;
int wake_write = -1;

extern "C" void on_signal(int sig) {
  int saved = errno;
  if (sig == SIGWINCH)
    resize_flag = 1;
  else
    stop_flag = 1;
  if (wake_write >= 0) {
    char byte = 0;
    ssize_t ignored = write(wake_write, &byte, 1);  // a full pipe is awake already
    (void)ignored;
  }
  errno = saved;
}

}  // namespace

bool TerminalSignals::install(std::string& error) {
  if (wake_read >= 0) {
    error = "the terminal is already taken";
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  wake_read = fds[0];
  wake_write = fds[1];
  stop_flag = 0;
  resize_flag = 0;
  struct sigaction action = {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // other reads and writes go on; poll returns anyway
  for (size_t k = 0; k < caught.size(); ++k) sigaction(caught[k], &action, &old_[k]);
  installed_ = true;
  return true;
}

TerminalSignals::~TerminalSignals() {
  if (!installed_) return;
  for (size_t k = 0; k < caught.size(); ++k) sigaction(caught[k], &old_[k], nullptr);
  close(wake_read);
  close(wake_write);
  wake_read = wake_write = -1;
}

int TerminalSignals::wake_fd() const { return wake_read; }

void TerminalSignals::drain() {
  char buf[64];
  while (read(wake_read, buf, sizeof buf) > 0) {
  }
}

bool TerminalSignals::stop_requested() const { return stop_flag != 0; }

bool TerminalSignals::take_resize() {
  if (!resize_flag) return false;
  resize_flag = 0;
  return true;
}

}  // namespace quire
