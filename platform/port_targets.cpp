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
#include <filesystem>
#include <optional>
#include <thread>

extern char** environ;

namespace quire {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char command_mark = '|';
// A missing path under /dev is an absent printer or serial port, not a file to create.
constexpr const char* device_dir = "/dev";
// A wait for a target goes in slices this long, with the stop key and the signals
// checked between them.
constexpr auto wait_slice = std::chrono::milliseconds(20);
// How long a command that was told to stop (SIGTERM) has before it is killed.
constexpr auto stop_grace = std::chrono::milliseconds(500);
// How many links in a row a target may go through before quire stops following them.
constexpr int link_limit = 40;

// Told once the printout is abandoned, as when quire ends in the middle of one.
struct GiveUp final : PortWait {
  bool stop_waiting() override { return true; }
};

int remaining_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

int slice_ms(Clock::time_point deadline) {
  return std::min(remaining_ms(deadline), static_cast<int>(wait_slice.count()));
}

bool inside(const std::filesystem::path& path, const std::filesystem::path& dir) {
  auto [d, p] = std::mismatch(dir.begin(), dir.end(), path.begin(), path.end());
  return d == dir.end();
}

// Where a target's path leads, spelled one way: absolute, through the links of its last
// name, with the folders that exist resolved and the rest lexically normal. So
// //dev/lp0, /tmp/../dev/lp0 and a link to /dev all count as the device they name.
// Unknown (nullopt) when the path cannot be followed.
std::optional<std::filesystem::path> where_it_leads(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::absolute(name, ec);
  for (int links = 0; !ec; ++links) {
    fs::file_status st = fs::symlink_status(p, ec);
    if (st.type() == fs::file_type::not_found) {
      ec.clear();
      break;
    }
    if (ec || !fs::is_symlink(st)) break;
    if (links == link_limit) return std::nullopt;
    fs::path to = fs::read_symlink(p, ec);
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  if (!ec) p = fs::weakly_canonical(p, ec);
  if (ec) return std::nullopt;
  return p;
}

// Where a new file may be made for a target: anywhere but under /dev, and only where
// quire can tell where the path leads.
std::optional<std::filesystem::path> new_file_for(const std::string& name) {
  namespace fs = std::filesystem;
  std::optional<fs::path> leads = where_it_leads(name);
  if (!leads) return std::nullopt;
  std::error_code ec;
  fs::path real_dev = fs::canonical(device_dir, ec);
  if (inside(*leads, device_dir) || (!ec && inside(*leads, real_dev))) return std::nullopt;
  return leads;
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
  // A group of its own, so that stopping the command reaches whatever it started.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  const char* argv[] = {"sh", "-c", command, nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char**>(argv), environ) != 0)
    pid = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// True once the command has ended and been reaped (or is not quire's to reap).
bool reaped(pid_t pid) {
  for (;;) {
    pid_t got = waitpid(pid, nullptr, WNOHANG);
    if (got == pid) return true;
    if (got == 0) return false;
    if (errno != EINTR) return true;
  }
}

// SIGTERM to the command's group (SIGCONT with it, in case it was stopped), a short
// grace, then SIGKILL, and the command is reaped. Its pid is not reaped before this
// ends, so the group is still the command's.
void stop_command(pid_t pid) {
  kill(-pid, SIGTERM);
  kill(-pid, SIGCONT);
  auto deadline = Clock::now() + stop_grace;
  while (Clock::now() < deadline) {
    if (reaped(pid)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(-pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// An existing target is opened as it is; a missing one becomes a new file where files
// may be made. The file is made where the path was found to lead, with O_EXCL, so no
// link is followed that was not looked at.
int open_path(const std::string& name) {
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = open(name.c_str(), flags);
  if (fd >= 0 || errno != ENOENT) return fd;
  std::optional<std::filesystem::path> file = new_file_for(name);
  if (!file) {
    errno = ENOENT;
    return -1;
  }
  fd = open(file->c_str(), flags | O_CREAT | O_EXCL, 0666);
  if (fd >= 0 || errno != EEXIST) return fd;
  return open(name.c_str(), flags);  // made by someone else meanwhile
}

}  // namespace

TargetPorts::TargetPorts(std::array<std::string, 4> targets, double timeout_seconds)
    : timeout_seconds_(timeout_seconds) {
  for (size_t k = 0; k < targets.size(); ++k) targets_[k].name = std::move(targets[k]);
}

// Still open here only when quire ends in the middle of a printout (a signal): a
// command that does not finish at once is stopped rather than waited for.
TargetPorts::~TargetPorts() {
  GiveUp give_up;
  end_printout(give_up);
}

int TargetPorts::timeout_ms() const {
  if (!(timeout_seconds_ > 0)) return 0;
  return static_cast<int>(std::lround(std::min(timeout_seconds_, 86400.0) * 1000));
}

uint8_t TargetPorts::send(unsigned port, uint8_t byte, PortWait& wait) {
  bool serial = port >= 2;
  Outcome outcome = Outcome::io_error;
  if (port < targets_.size()) {
    Target& t = targets_[port];
    outcome = t.fd >= 0 ? Outcome::sent : open_target(t, wait);
    if (outcome == Outcome::sent) outcome = write_byte(t, byte, wait);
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
TargetPorts::Outcome TargetPorts::open_target(Target& t, PortWait& wait) {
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
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms());
  for (;;) {
    t.fd = open_path(t.name);
    if (t.fd >= 0) return Outcome::sent;
    if (errno == EINTR) continue;
    if (errno != ENXIO) return Outcome::io_error;
    if (Clock::now() >= deadline) return Outcome::time_out;
    std::this_thread::sleep_for(std::chrono::milliseconds(slice_ms(deadline)));
    if (wait.stop_waiting()) return Outcome::time_out;
  }
}

// A byte given up on is not written at all, so what the target has is always the
// printout's first bytes, each once.
TargetPorts::Outcome TargetPorts::write_byte(Target& t, uint8_t byte, PortWait& wait) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms());
  for (;;) {
    ssize_t n = write(t.fd, &byte, 1);
    if (n == 1) return Outcome::sent;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Outcome::io_error;
    if (remaining_ms(deadline) == 0) return Outcome::time_out;
    pollfd p{t.fd, POLLOUT, 0};
    // Whatever poll reports, the next write tells: sent, an error, or still full.
    poll(&p, 1, slice_ms(deadline));
    if (wait.stop_waiting()) return Outcome::time_out;
  }
}

void TargetPorts::close_target(Target& t, PortWait& wait) {
  // Close first: the command sees the end of its input, and only then can it finish.
  if (t.fd >= 0) close(t.fd);
  t.fd = -1;
  if (t.command <= 0) return;
  // The wait may raise (a signal ends quire): the command stays noted until it is reaped.
  while (!reaped(t.command)) {
    std::this_thread::sleep_for(wait_slice);
    if (reaped(t.command)) break;
    if (wait.stop_waiting()) {
      stop_command(t.command);
      break;
    }
  }
  t.command = -1;
}

void TargetPorts::end_printout(PortWait& wait) {
  for (Target& t : targets_) close_target(t, wait);
}

}  // namespace quire
