#include "platform/port_targets.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

extern char** environ;

namespace quire {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char command_mark = '|';
// A missing path under /dev is an absent printer or serial port, not a file to create.
constexpr std::string_view device_dir = "/dev/";
// How often an open waits again for a reader to appear at a FIFO.
constexpr auto reader_poll = std::chrono::milliseconds(10);

int remaining_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// The command runs under /bin/sh with the printout on its standard input. Its output
// would land on quire's screen, so it goes to /dev/null; the user can redirect it inside
// the command. SIGPIPE is ignored in quire, not in the command.
pid_t start_command(const char* command, int input) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  const char* argv[] = {"sh", "-c", command, nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char**>(argv), environ) != 0)
    pid = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

TargetPorts::TargetPorts(std::array<std::string, 4> targets, double timeout_seconds)
    : timeout_seconds_(timeout_seconds) {
  for (size_t k = 0; k < targets.size(); ++k) targets_[k].name = std::move(targets[k]);
  // A command that exits before the printout ends must give a write error, not end quire.
  signal(SIGPIPE, SIG_IGN);
}

TargetPorts::~TargetPorts() { end_printout(); }

int TargetPorts::timeout_ms() const {
  if (!(timeout_seconds_ > 0)) return 0;
  return static_cast<int>(std::lround(std::min(timeout_seconds_, 86400.0) * 1000));
}

uint8_t TargetPorts::send(unsigned port, uint8_t byte) {
  bool serial = port >= 2;
  Outcome outcome = Outcome::io_error;
  if (port < targets_.size()) {
    Target& t = targets_[port];
    outcome = t.fd >= 0 ? Outcome::sent : open_target(t);
    if (outcome == Outcome::sent) outcome = write_byte(t, byte);
  }
  if (serial) return outcome == Outcome::sent ? port_status::com_ready : port_status::com_failed;
  switch (outcome) {
    case Outcome::sent:
      return port_status::lpt_selected;
    case Outcome::time_out:
      return port_status::lpt_time_out;
    case Outcome::io_error:
      break;
  }
  return port_status::lpt_io_error;
}

// Every target is opened non-blocking, so that no open and no write waits longer than
// the time-out: a FIFO without a reader is given until then for one to come.
TargetPorts::Outcome TargetPorts::open_target(Target& t) {
  if (!t.name.empty() && t.name[0] == command_mark) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return Outcome::io_error;
    t.command = start_command(t.name.c_str() + 1, ends[0]);
    close(ends[0]);
    if (t.command < 0) {
      close(ends[1]);
      return Outcome::io_error;
    }
    t.fd = ends[1];
    fcntl(t.fd, F_SETFL, fcntl(t.fd, F_GETFL) | O_NONBLOCK);
    return Outcome::sent;
  }
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (t.name.compare(0, device_dir.size(), device_dir) != 0) flags |= O_CREAT;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms());
  for (;;) {
    t.fd = open(t.name.c_str(), flags, 0666);
    if (t.fd >= 0) return Outcome::sent;
    if (errno == EINTR) continue;
    if (errno != ENXIO) return Outcome::io_error;
    if (Clock::now() >= deadline) return Outcome::time_out;
    std::this_thread::sleep_for(std::min<Clock::duration>(reader_poll, deadline - Clock::now()));
  }
}

TargetPorts::Outcome TargetPorts::write_byte(Target& t, uint8_t byte) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms());
  for (;;) {
    ssize_t n = write(t.fd, &byte, 1);
    if (n == 1) return Outcome::sent;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Outcome::io_error;
    int wait = remaining_ms(deadline);
    if (wait == 0) return Outcome::time_out;
    pollfd p{t.fd, POLLOUT, 0};
    // Whatever poll reports, the next write tells: sent, an error, or still full.
    if (poll(&p, 1, wait) == 0) return Outcome::time_out;
  }
}

void TargetPorts::close_target(Target& t) {
  // Close first: the command sees the end of its input, and only then can it finish.
  if (t.fd >= 0) close(t.fd);
  t.fd = -1;
  if (t.command > 0) {
    while (waitpid(t.command, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  t.command = -1;
}

void TargetPorts::end_printout() {
  for (Target& t : targets_) close_target(t);
}

}  // namespace quire
