#include "host/port_targets.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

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
// How long a command's first byte is waited for: until the command takes it or ends, so
// that one that cannot start (the shell's status 127) fails that byte instead of leaving
// the printout in a pipe nobody reads. A command slower than this is trusted with what
// the pipe holds.
constexpr auto first_byte_grace = std::chrono::seconds(1);
constexpr auto first_byte_slice = std::chrono::milliseconds(2);

constexpr const char* port_names[] = {"LPT1", "LPT2", "COM1", "COM2"};
constexpr const char* port_options[] = {"--lpt1", "--lpt2", "--com1", "--com2"};

// An error as a reason in a line of quire's: "permission denied".
std::string reason_of(int error) {
  std::string reason = std::strerror(error);
  if (reason.size() > 1 && reason[0] >= 'A' && reason[0] <= 'Z' && !(reason[1] >= 'A' && reason[1] <= 'Z'))
    reason[0] = static_cast<char>(reason[0] + 32);
  return reason;
}

// "2 s", "0.5 s": a time-out as the user gave it.
std::string seconds_text(int ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", ms / 1000.0);
  return text;
}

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

// True once the command has ended and been reaped (or is not quire's to reap), with its
// status in `status` where it is given.
bool reaped(pid_t pid, int* status = nullptr) {
  for (;;) {
    pid_t got = waitpid(pid, status, WNOHANG);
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
    if (pipe2(ends, O_CLOEXEC) != 0) return failed(t, Outcome::io_error, reason_of(errno));
    t.command = start_command(t.name.c_str() + 1, ends[0]);
    close(ends[0]);
    if (t.command < 0) {
      close(ends[1]);
      return failed(t, Outcome::io_error, "/bin/sh cannot be started");
    }
    t.fd = ends[1];
    t.first_byte = true;
    fcntl(t.fd, F_SETFL, fcntl(t.fd, F_GETFL) | O_NONBLOCK);
    return Outcome::sent;
  }
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms());
  for (;;) {
    t.fd = open_path(t.name);
    if (t.fd >= 0) return Outcome::sent;
    if (errno == EINTR) continue;
    // open_path gives ENOENT for a missing device, and for a file in a missing folder.
    const int error = errno;
    if (error == ENOENT && !new_file_for(t.name)) return failed(t, Outcome::io_error, "no such device");
    if (error != ENXIO) return failed(t, Outcome::io_error, reason_of(error));
    if (Clock::now() >= deadline) return timed_out(t);
    std::this_thread::sleep_for(std::chrono::milliseconds(slice_ms(deadline)));
    if (wait.stop_waiting()) return Outcome::time_out;
  }
}

// A byte given up on is not written at all, so what the target has is always the
// printout's first bytes, each once.
TargetPorts::Outcome TargetPorts::write_byte(Target& t, uint8_t byte, PortWait& wait) {
  if (command_failed(t)) return Outcome::io_error;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms());
  for (;;) {
    ssize_t n = write(t.fd, &byte, 1);
    if (n == 1) return t.command > 0 && std::exchange(t.first_byte, false) ? first_byte_taken(t, wait) : Outcome::sent;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE && !command_failed(t))
      return failed(t, Outcome::io_error, "the command ended before it took the printout");
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return failed(t, Outcome::io_error, reason_of(errno));
    if (remaining_ms(deadline) == 0) return timed_out(t);
    pollfd p{t.fd, POLLOUT, 0};
    // Whatever poll reports, the next write tells: sent, an error, or still full.
    poll(&p, 1, slice_ms(deadline));
    if (wait.stop_waiting()) return Outcome::time_out;
  }
}

// The byte is in the pipe either way: given up on, it still counts as sent, so that a
// retry never sends it twice.
TargetPorts::Outcome TargetPorts::first_byte_taken(Target& t, PortWait& wait) {
  auto deadline = Clock::now() + std::min<Clock::duration>(first_byte_grace, std::chrono::milliseconds(timeout_ms()));
  for (;;) {
    int unread = 0;
    if (ioctl(t.fd, FIONREAD, &unread) == 0 && unread == 0) return Outcome::sent;
    if (command_failed(t)) return Outcome::io_error;
    if (t.command <= 0 || Clock::now() >= deadline || wait.stop_waiting()) return Outcome::sent;
    std::this_thread::sleep_for(first_byte_slice);
  }
}

// Whether the command has ended with a failure; one that ended well is reaped too, and
// what it left unread fails at the next write.
bool TargetPorts::command_failed(Target& t) {
  if (t.command <= 0) return false;
  int status = 0;
  pid_t got = waitpid(t.command, &status, WNOHANG);
  if (got != t.command) return false;
  t.command = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return false;
  std::string why = WIFEXITED(status) ? "the command ended with status " + std::to_string(WEXITSTATUS(status))
                                      : "the command was ended by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) why += " (not found)";
  failed(t, Outcome::io_error, why + " before it took the printout");
  return true;
}

// A wait the user stopped is no failure; one that ran out is.
TargetPorts::Outcome TargetPorts::timed_out(Target& t) {
  return failed(t, Outcome::time_out, "took no byte within the time-out of " + seconds_text(timeout_ms()));
}

TargetPorts::Outcome TargetPorts::failed(Target& t, Outcome outcome, const std::string& why) {
  if (t.failure.empty()) t.failure = why;
  return outcome;
}

std::vector<std::string> TargetPorts::failures() const {
  std::vector<std::string> lines;
  for (size_t k = 0; k < targets_.size(); ++k)
    if (!targets_[k].failure.empty())
      lines.push_back(std::string(port_names[k]) + ": " + targets_[k].name + ": " + targets_[k].failure +
                      "; choose another with " + port_options[k]);
  return lines;
}

void TargetPorts::close_target(Target& t, PortWait& wait) {
  // Close first: the command sees the end of its input, and only then can it finish.
  if (t.fd >= 0) close(t.fd);
  t.fd = -1;
  if (t.command <= 0) return;
  // The wait may raise (a signal ends quire): the command stays noted until it is reaped.
  int status = 0;
  while (!reaped(t.command, &status)) {
    std::this_thread::sleep_for(wait_slice);
    if (reaped(t.command, &status)) break;
    if (wait.stop_waiting()) {
      stop_command(t.command);
      status = 0;  // stopped by quire, not failed
      break;
    }
  }
  // With the whole printout taken, the job may still have failed (lp with no printer).
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && t.failure.empty())
    t.failure = "the command ended with status " + std::to_string(WEXITSTATUS(status));
  t.command = -1;
}

void TargetPorts::end_printout(PortWait& wait) {
  for (Target& t : targets_) close_target(t, wait);
}

}  // namespace quire
