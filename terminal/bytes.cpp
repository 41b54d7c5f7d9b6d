#include "terminal/bytes.h"

#include <unistd.h>

#include <cerrno>

namespace quire {

namespace {

// "ESC [ params m" with nothing else: such sequences can be joined into one.
bool plain_sgr(const std::string& s, size_t from) {
  if (s.size() < from + 3 || s.compare(from, 2, "\x1b[") != 0 || s.back() != 'm') return false;
  for (size_t k = from + 2; k + 1 < s.size(); ++k)
    if (!(s[k] == ';' || (s[k] >= '0' && s[k] <= '9'))) return false;
  return true;
}

}  // namespace

void TerminalBytes::put(const std::string& s) {
  for (size_t k = 0; k < s.size(); ++k) {
    if (s[k] == '$' && k + 1 < s.size() && s[k + 1] == '<') {
      size_t end = s.find('>', k);
      if (end != std::string::npos) {
        k = end;
        continue;
      }
    }
    queued_ += s[k];
  }
  sgr_end_ = std::string::npos;
}

void TerminalBytes::put_text(const char* bytes, size_t size) {
  queued_.append(bytes, size);
  sgr_end_ = std::string::npos;
}

void TerminalBytes::put_sgr(const std::string& s) {
  size_t before = queued_.size();
  bool joinable = sgr_end_ == before;
  put(s);
  if (joinable && plain_sgr(queued_, before)) {
    // "ESC[m" is "ESC[0m": the joined sequence needs its 0 written.
    std::string params = queued_.size() - before > 3 ? queued_.substr(before + 2) : std::string("0m");
    queued_.resize(before - 1);  // the 'm' of the one before
    if (queued_.back() == '[') queued_ += '0';
    queued_ += ';';
    queued_ += params;
  }
  size_t last = queued_.rfind("\x1b[");
  sgr_end_ = last != std::string::npos && plain_sgr(queued_, last) ? queued_.size() : std::string::npos;
}

void TerminalBytes::flush(int fd) {
  size_t done = 0;
  while (done < queued_.size()) {
    ssize_t n = ::write(fd, queued_.data() + done, queued_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the terminal is gone: the next read says so
    done += static_cast<size_t>(n);
  }
  queued_.clear();
  sgr_end_ = std::string::npos;
}

std::string TerminalBytes::take() {
  std::string taken;
  taken.swap(queued_);
  sgr_end_ = std::string::npos;
  return taken;
}

}  // namespace quire
