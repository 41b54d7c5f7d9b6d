/*
 * Tries each formatter found on the PATH in turn until one exits with status 0 and prints
 * something other than blanks and newlines. Each attempt gets the page in a fresh temporary file
 * as standard input, while its output comes back through a pipe read against a deadline. The
 * environment is built once and shared by the attempts. A failed attempt leads to the next
 * formatter, but a temporary file that can't be made ends the whole call with an error.
 */
#include "bind/documents/man_format.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

#include "bind/documents/source_input.h"

extern char** environ;

namespace quire {

namespace {

constexpr auto time_allowed = std::chrono::seconds(10);

struct Formatter {
  std::string program;
  std::vector<std::string> args;  // after the program's name
};

// The formatters quire knows, best first: man-db reads every kind of page and runs the
// preprocessors a page asks for; groff and mandoc format one directly.
std::vector<Formatter> formatters(unsigned width) {
  const std::string w = std::to_string(width);
  // No width among man's arguments: it comes from MANWIDTH in the environment. The others take it
  // here, 78 becoming "-rLL=78n" and "-Owidth=78".
  return {{"man", {"--nj", "--nh", "-l", "-"}},
          {"groff", {"-t", "-mandoc", "-Tutf8", "-rcR=1", "-rHY=0", "-rLL=" + w + "n"}},
          {"mandoc", {"-Tutf8", "-Owidth=" + w}}};
}

std::optional<std::string> on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  // The end itself is still a valid start, so an empty last entry counts: "/bin:" tries /bin, then
  // the current folder.
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > at ? dirs.substr(at, end - at) : ".";
    const std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return std::nullopt;
}

// The user's environment, but for what the page's form depends on: UTF-8, the width, the
// bold and underlining kept although no terminal reads them, and no pager.
std::vector<std::string> formatting_environment(unsigned width) {
  const std::vector<std::string> own{"LC_ALL=C.UTF-8", "MANWIDTH=" + std::to_string(width), "MAN_KEEP_FORMATTING=1",
                                     "MANPAGER=cat", "PAGER=cat"};
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string var = *e;
    bool replaced = false;
    // Names are compared up to and including the "=", so "PAGER=less" gives way to ours while
    // "PAGERX=1" stays.
    for (const std::string& o : own) replaced = replaced || var.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
    if (!replaced) env.push_back(var);
  }
  env.insert(env.end(), own.begin(), own.end());
  return env;
}

// A file the formatter reads the page from: its standard input, so that it reads it as
// its own and the page comes back on a pipe, the only one to watch.
int page_file(std::string_view roff) {
  char name[] = "/tmp/quire-page-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return -1;
  // The name goes at once; the file lives on until its last descriptor closes, so no path out of
  // here has to delete it.
  unlink(name);
  for (size_t done = 0; done < roff.size();) {
    const ssize_t n = write(fd, roff.data() + done, roff.size() - done);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  // The formatter's standard input shares this offset: without the rewind it would begin at the
  // page's end and read nothing.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

struct Run {
  std::string out;
  bool ended = false;  // within the time allowed, with status 0
  bool late = false;
};

Run run(const std::string& program, const Formatter& f, int input, const std::vector<std::string>& env,
        const std::string& folder) {
  Run r;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // The words and the environment's copy are filled before any pointer into them is taken, as a
  // vector that grew later would leave argv or envp dangling.
  std::vector<std::string> words{f.program};
  words.insert(words.end(), f.args.begin(), f.args.end());
  std::vector<char*> argv, envp;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_copy = env;
  for (std::string& e : env_copy) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the writing end open, read would never report the end of the output,
  // and a finished formatter would seem to hang until the deadline.
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return r;
  }
  const auto deadline = std::chrono::steady_clock::now() + time_allowed;
  char chunk[1 << 16];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Too much output stops the formatter as well, but only lateness is recorded, since the caller
    // words its error by it.
    if (left.count() <= 0 || r.out.size() > largest_source) {
      r.late = left.count() <= 0;
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{pipe_fds[0], POLLIN, 0};
    // A timeout or an interrupting signal only leads back to the deadline's check above.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(pipe_fds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    r.out.append(chunk, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  // Also reaps a killed formatter, so none stays behind as a zombie; a signal merely restarts the
  // wait.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The size is tested again because a formatter may have exited with 0 before the kill reached
  // it.
  r.ended = !r.late && WIFEXITED(status) && WEXITSTATUS(status) == 0 && r.out.size() <= largest_source;
  return r;
}

}  // namespace

Result<std::string> format_manual_page(std::string_view roff, unsigned width, const std::string& folder) {
  bool found = false, late = false;
  const std::vector<std::string> env = formatting_environment(width);
  for (const Formatter& f : formatters(width)) {
    std::optional<std::string> program = on_path(f.program);
    if (!program) continue;
    found = true;
    // Made anew for each formatter, as the one before may have read its input to the end.
    const int input = page_file(roff);
    if (input < 0) return {{}, "the page could not be given to " + f.program + ": no room for a temporary file"};
    Run r = run(*program, f, input, env, folder);
    close(input);
    late = late || r.late;
    if (r.ended && r.out.find_first_not_of(" \n") != std::string::npos) return {std::move(r.out), {}};
  }
  if (!found) return {{}, "a manual page is formatted by man, groff or mandoc, and none of them is installed"};
  return {{}, late ? "the manual page's formatter took more than " + std::to_string(time_allowed.count()) +
                         " seconds, and was stopped"
                   : "the manual page's formatter could not format it"};
}

}  // namespace quire
