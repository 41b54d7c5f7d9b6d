// Runs a full-screen program in an 80x25 pseudo-terminal, types keys, and measures what
// the program sends back: bytes at start-up and per key, the time to the first full
// screen, and its peak memory. One line per measure, "name value", for bench scripts.
//
//   pty_meter [--term T] [--quiet-ms N] --key NAME=BYTES ... --press NAME*COUNT ...
//             --quit BYTES -- PROGRAM ARG...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Turns "\e[B" style escapes into bytes.
std::string unescape(const std::string& s) {
  std::string out;
  for (size_t k = 0; k < s.size(); ++k) {
    if (s[k] != '\\' || k + 1 == s.size()) {
      out += s[k];
      continue;
    }
    char c = s[++k];
    if (c == 'e') out += '\x1b';
    else if (c == 'r') out += '\r';
    else if (c == 'n') out += '\n';
    else out += c;
  }
  return out;
}

// Reads until the program has been silent for `quiet`; returns the bytes read.
size_t drain(int fd, std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  size_t total = 0;
  auto start = Clock::now();
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(quiet.count()));
    if (r <= 0) return total;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return total;
    total += static_cast<size_t>(n);
    if (Clock::now() - start > limit) return total;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string term = "xterm-256color";
  int quiet_ms = 150;
  std::map<std::string, std::string> keys;
  std::vector<std::pair<std::string, int>> presses;
  std::string quit;
  int k = 1;
  for (; k < argc; ++k) {
    std::string a = argv[k];
    if (a == "--") {
      ++k;
      break;
    }
    if (k + 1 >= argc) return 2;
    std::string v = argv[++k];
    if (a == "--term") term = v;
    else if (a == "--quiet-ms") quiet_ms = std::atoi(v.c_str());
    else if (a == "--key") keys[v.substr(0, v.find('='))] = unescape(v.substr(v.find('=') + 1));
    else if (a == "--press") {
      size_t star = v.find('*');
      presses.emplace_back(v.substr(0, star), star == std::string::npos ? 1 : std::atoi(v.c_str() + star + 1));
    } else if (a == "--quit") quit = unescape(v);
    else return 2;
  }
  if (k >= argc) return 2;

  winsize ws{25, 80, 0, 0};
  int master = -1;
  auto start = Clock::now();
  pid_t child = forkpty(&master, nullptr, nullptr, &ws);
  if (child < 0) return 1;
  if (child == 0) {
    setenv("TERM", term.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    execvp(argv[k], argv + k);
    _exit(127);
  }
  auto quiet = std::chrono::milliseconds(quiet_ms);
  size_t startup = drain(master, quiet, std::chrono::seconds(10));
  auto first_screen = Clock::now() - start - quiet;
  std::printf("startup_bytes %zu\n", startup);
  std::printf("startup_ms %.1f\n", std::chrono::duration<double, std::milli>(first_screen).count());
  for (const auto& [name, count] : presses) {
    size_t total = 0;
    for (int n = 0; n < count; ++n) {
      const std::string& bytes = keys[name];
      if (write(master, bytes.data(), bytes.size()) < 0) return 1;
      total += drain(master, quiet, std::chrono::seconds(5));
    }
    std::printf("%s_bytes_per_key %.1f\n", name.c_str(), count ? double(total) / count : 0.0);
  }
  if (write(master, quit.data(), quit.size()) < 0) return 1;
  drain(master, quiet, std::chrono::seconds(2));
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  std::printf("peak_rss_kib %ld\n", usage.ru_maxrss);
  return 0;
}
