#include "bind/images/output_target.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace quire {

namespace {

constexpr int longest_link_chain = 40;  // as the kernel allows

std::string failed(const std::string& path, int error) { return path + ": cannot be written: " + std::strerror(error); }

bool write_all(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Runs the producer into `fd`; on failure errno says why.
bool produce_into(int fd, const ByteProducer& produce) {
  int error = 0;
  bool produced = produce([fd, &error](std::string_view piece) {
    if (error == 0 && !write_all(fd, piece)) error = errno;
    return error == 0;
  });
  if (error != 0) errno = error;
  else if (!produced) errno = EIO;
  return produced && error == 0;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What a path names once every link in front of it is followed: the last link's
// target, which need not exist yet. `st` is its status when it exists.
struct Resolved {
  std::string path;
  bool exists;
  struct stat st;
  std::string error;
};

Resolved resolve(const std::string& path) {
  Resolved r{path, false, {}, {}};
  for (int hops = 0; hops <= longest_link_chain; ++hops) {
    if (lstat(r.path.c_str(), &r.st) != 0) {
      if (errno != ENOENT) r.error = failed(path, errno);
      return r;
    }
    if (!S_ISLNK(r.st.st_mode)) {
      r.exists = true;
      return r;
    }
    std::string target(4096, '\0');
    ssize_t n = readlink(r.path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) {
      r.error = failed(path, n < 0 ? errno : ENAMETOOLONG);
      return r;
    }
    target.resize(static_cast<size_t>(n));
    r.path = target.starts_with("/") ? target : folder_of(r.path) + target;
  }
  r.error = failed(path, ELOOP);
  return r;
}

// Only root may give a file away; anyone else keeps what they can (the group, when
// they are in it), and a file that changes owner is no fault of the book.
void keep_owner(int fd, const struct stat& st) {
  if (fchown(fd, st.st_uid, st.st_gid) == 0) return;
  [[maybe_unused]] int group_only = fchown(fd, static_cast<uid_t>(-1), st.st_gid);
}

mode_t new_file_mode(bool executable) {
  mode_t mask = umask(0);
  umask(mask);
  return (executable ? 0777 : 0666) & ~mask;
}

// The temporary file being written, for a signal that ends quire-bind to remove: an
// export stopped half way may have written gigabytes beside its target.
char temp_being_written[4096];
volatile std::sig_atomic_t temp_in_use = 0;
constexpr int ending_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ};

extern "C" void remove_temp_and_end(int signal_number) {
  if (temp_in_use) ::unlink(temp_being_written);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// While it lives, an ending signal removes the temporary file before it ends the program.
class TempFileGuard {
 public:
  TempFileGuard() {
    struct sigaction act {};
    act.sa_handler = remove_temp_and_end;
    sigemptyset(&act.sa_mask);
    for (size_t k = 0; k < std::size(ending_signals); ++k) {
      sigaction(ending_signals[k], nullptr, &before_[k]);
      // A signal the caller chose to ignore stays ignored.
      if (before_[k].sa_handler != SIG_IGN) sigaction(ending_signals[k], &act, nullptr);
    }
  }
  ~TempFileGuard() {
    temp_in_use = 0;
    for (size_t k = 0; k < std::size(ending_signals); ++k) sigaction(ending_signals[k], &before_[k], nullptr);
  }
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;

  // mkstemp with no signal between the file's making and its being known here.
  int make(std::string& temp) {
    if (temp.size() >= sizeof temp_being_written) {
      errno = ENAMETOOLONG;
      return -1;
    }
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    int fd = mkstemp(temp.data());
    if (fd >= 0) {
      std::memcpy(temp_being_written, temp.c_str(), temp.size() + 1);
      temp_in_use = 1;
    }
    int error = errno;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return fd;
  }

 private:
  struct sigaction before_[std::size(ending_signals)];
};

// Through a temporary file beside `path` and a rename: `path` is replaced whole or left
// as it was.
std::string replace_file(const std::string& shown, const std::string& path, const Resolved& now,
                         const ByteProducer& produce, bool executable) {
  std::string temp = path + ".XXXXXX";
  TempFileGuard guard;
  int fd = guard.make(temp);
  if (fd < 0) return failed(shown, errno);
  mode_t mode = new_file_mode(executable);
  if (now.exists) {
    mode = now.st.st_mode & 07777;
    if (executable) mode |= (mode & 0444) >> 2;
    keep_owner(fd, now.st);
  }
  bool ok = produce_into(fd, produce) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return {};
  if (ok) error = errno;
  std::remove(temp.c_str());
  return failed(shown, error);
}

std::string write_directly(const std::string& shown, const std::string& path, const ByteProducer& produce) {
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failed(shown, errno);
  bool ok = produce_into(fd, produce);
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  return ok ? std::string() : failed(shown, error);
}

}  // namespace

bool is_the_same_file(const std::string& source, const std::string& out) {
  if (source == "-" || out == "-") return false;
  struct stat a, b;
  return stat(source.c_str(), &a) == 0 && stat(out.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool names_a_terminal(const std::string& path) {
  if (path == "-") return isatty(STDOUT_FILENO) != 0;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool terminal = isatty(fd) != 0;
  ::close(fd);
  return terminal;
}

bool names_a_file(const std::string& path) {
  if (path == "-") return false;
  Resolved target = resolve(path);
  return target.error.empty() && (!target.exists || S_ISREG(target.st.st_mode));
}

std::string write_output(const std::string& path, const ByteProducer& produce, bool executable) {
  if (path == "-") {
    if (!produce_into(STDOUT_FILENO, produce))
      return "standard output cannot be written: " + std::string(std::strerror(errno));
    return {};
  }
  Resolved target = resolve(path);
  if (!target.error.empty()) return target.error;
  if (!target.exists || S_ISREG(target.st.st_mode)) return replace_file(path, target.path, target, produce, executable);
  if (S_ISFIFO(target.st.st_mode) || S_ISCHR(target.st.st_mode)) return write_directly(path, target.path, produce);
  if (S_ISDIR(target.st.st_mode)) return path + ": is a folder; nothing was written (give a file name)";
  return path + ": is not a file, a FIFO or a character device; nothing was written";
}

std::string write_output(const std::string& path, std::span<const uint8_t> bytes, bool executable) {
  return write_output(
      path,
      [bytes](const ByteWriter& write) {
        return write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
      },
      executable);
}

}  // namespace quire
