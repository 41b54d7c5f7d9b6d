// Runs a full-screen program in an 80x25 pseudo-terminal, types keys, and measures what
// the program sends back: bytes at start-up and per key, the time to the first full
// screen (the first bytes up to a pause of 4 ms: a screen is sent in one go) and to the
// end of all it sends at start, the time from the quitting key to the program's end, and
// its peak memory.
// One line per measure, "name value", for bench scripts.
//
//   pty_meter [--term T] [--quiet-ms N] [--out FILE] --key NAME=BYTES ...
//             --press NAME*COUNT ... --quit BYTES -- PROGRAM ARG...
//
// A key's bytes may use \e, \r, \n and \xHH. Each press waits until the program has
// been silent for the quiet time (default 150 ms), so each answer is counted whole; the
// same name pressed in several --press groups is averaged over all of them. --out keeps
// every byte the program wrote.
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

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
    else if (c == 'x' && k + 2 < s.size()) {
      out += static_cast<char>(std::strtol(s.substr(k + 1, 2).c_str(), nullptr, 16));
      k += 2;
    } else out += c;
  }
  return out;
}

struct Burst {
  size_t bytes = 0;
  Clock::time_point last_byte;
  // The last byte before the first pause of `screen_gap` or more: the end of the first
  // screen drawn, where a program draws another soon after it.
  Clock::time_point first_screen;
  bool first_screen_seen = false;
  bool ended = false;  // the program closed the terminal (it has exited)
};

// Reads until the program has been silent for `quiet` (before its first byte: for
// `first`), or has ended.
Burst drain(int fd, std::chrono::milliseconds quiet, std::string& record,
            std::chrono::milliseconds first = std::chrono::milliseconds(-1),
            std::chrono::milliseconds screen_gap = std::chrono::milliseconds(4)) {
  Burst b;
  b.last_byte = Clock::now();
  char buf[65536];
  for (;;) {
    auto wait = b.bytes == 0 && first.count() >= 0 ? first : quiet;
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(wait.count()));
    if (r == 0) {
      if (!b.first_screen_seen) b.first_screen = b.last_byte;
      return b;
    }
    ssize_t n = r > 0 ? read(fd, buf, sizeof buf) : -1;
    if (n <= 0) {
      if (!b.first_screen_seen) b.first_screen = b.last_byte;
      b.ended = true;
      return b;
    }
    const auto now = Clock::now();
    if (b.bytes > 0 && !b.first_screen_seen && now - b.last_byte >= screen_gap) {
      b.first_screen = b.last_byte;
      b.first_screen_seen = true;
    }
    b.bytes += static_cast<size_t>(n);
    b.last_byte = now;
    record.append(buf, static_cast<size_t>(n));
  }
}

struct Options {
  std::string term = "xterm-256color";
  int quiet_ms = 150;
  std::string out_path;
  std::map<std::string, std::string> keys;
  std::vector<std::pair<std::string, int>> presses;
  std::string quit;
  char** program = nullptr;
};

bool parse(int argc, char** argv, Options& o) {
  int k = 1;
  for (; k < argc; ++k) {
    std::string a = argv[k];
    if (a == "--") break;
    if (k + 1 >= argc) return false;
    std::string v = argv[++k];
    if (a == "--term") o.term = v;
    else if (a == "--quiet-ms") o.quiet_ms = std::atoi(v.c_str());
    else if (a == "--out") o.out_path = v;
    else if (a == "--key") o.keys[v.substr(0, v.find('='))] = unescape(v.substr(v.find('=') + 1));
    else if (a == "--press") {
      size_t star = v.find('*');
      int count = star == std::string::npos ? 1 : std::atoi(v.c_str() + star + 1);
      o.presses.emplace_back(v.substr(0, star), count);
    } else if (a == "--quit") o.quit = unescape(v);
    else return false;
  }
  if (k + 1 >= argc) return false;
  o.program = argv + k + 1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: pty_meter [--term T] [--quiet-ms N] [--out FILE] --key NAME=BYTES ... "
                         "--press NAME*COUNT ... --quit BYTES -- PROGRAM ARG...\n");
    return 2;
  }
  winsize ws{25, 80, 0, 0};
  int master = -1;
  auto start = Clock::now();
  pid_t child = forkpty(&master, nullptr, nullptr, &ws);
  if (child < 0) return 1;
  if (child == 0) {
    setenv("TERM", o.term.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    execvp(o.program[0], o.program);
    _exit(127);
  }
  auto quiet = std::chrono::milliseconds(o.quiet_ms);
  std::string record;
  Burst first = drain(master, quiet, record, std::chrono::milliseconds(20000));
  std::printf("startup_bytes %zu\n", first.bytes);
  std::printf("startup_ms %.1f\n", ms_between(start, first.last_byte));
  std::printf("first_screen_ms %.1f\n", ms_between(start, first.first_screen));

  std::vector<std::string> order;
  std::map<std::string, std::pair<size_t, int>> per_key;  // bytes, presses
  for (const auto& [name, count] : o.presses) {
    if (!o.keys.count(name)) {
      std::fprintf(stderr, "pty_meter: no --key %s\n", name.c_str());
      return 2;
    }
    if (!per_key.count(name)) order.push_back(name);
    for (int n = 0; n < count; ++n) {
      const std::string& bytes = o.keys[name];
      if (write(master, bytes.data(), bytes.size()) < 0) return 1;
      per_key[name].first += drain(master, quiet, record).bytes;
      ++per_key[name].second;
    }
  }
  for (const std::string& name : order)
    std::printf("%s_bytes_per_key %.1f\n", name.c_str(), double(per_key[name].first) / per_key[name].second);

  // From the quitting key to the program's end, seen as the terminal closing.
  auto quit_sent = Clock::now();
  if (write(master, o.quit.data(), o.quit.size()) < 0) return 1;
  Burst last;
  do last = drain(master, std::chrono::milliseconds(5000), record);
  while (!last.ended && last.bytes > 0);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  std::printf("quit_ms %.1f\n", ms_between(quit_sent, Clock::now()));
  std::printf("peak_rss_kib %ld\n", usage.ru_maxrss);
  if (!o.out_path.empty())
    if (FILE* f = std::fopen(o.out_path.c_str(), "wb")) {
      std::fwrite(record.data(), 1, record.size(), f);
      std::fclose(f);
    }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
