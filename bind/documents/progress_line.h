// How far a long build has come, on a terminal: one line rewritten in place ("quire-bind:
// laying out volume 12 of 54"), no more than ten times a second, and wiped when the build
// is done, so that what the build says after it stands alone. Where standard error is no
// terminal (a pipe, a file, a test) nothing at all is written.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace quire {

class ProgressLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `shown`: `out` is a terminal. The clock is the steady clock but in tests.
  ProgressLine(std::FILE* out, bool shown, Clock clock = std::chrono::steady_clock::now);
  ~ProgressLine() { clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The step the build is at; shown at once the first time, then when a tenth of a
  // second has passed since the last one shown.
  void say(const std::string& step);
  // Wipes the line, if one is shown.
  void clear();

 private:
  std::FILE* out_;
  bool shown_;
  Clock clock_;
  std::chrono::steady_clock::time_point last_{};
  size_t length_ = 0;  // of the line on the terminal now; 0: none
};

}  // namespace quire
