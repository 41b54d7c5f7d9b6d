/*
 * Rewrites one line on a terminal in place, with length_ telling what stands there now: say()
 * draws over it, clear() blanks it and sets length_ to 0, after which the next say() is shown
 * without waiting.
 */
#include "bind/documents/progress_line.h"

#include <utility>

namespace quire {

namespace {

constexpr auto interval = std::chrono::milliseconds(100);

}  // namespace

ProgressLine::ProgressLine(std::FILE* out, bool shown, Clock clock)
    : out_(out), shown_(shown), clock_(std::move(clock)) {}

void ProgressLine::say(const std::string& step) {
  if (!shown_) return;
  const auto now = clock_();
  if (length_ > 0 && now - last_ < interval) return;
  last_ = now;
  const std::string line = "quire-bind: " + step;
  // Written over the last line from its start, blanks over what it left longer.
  std::string bytes = "\r" + line;
  // A line of 35 over one of 40 adds 5 blanks, then is written again to leave the cursor at its
  // end.
  if (line.size() < length_) bytes += std::string(length_ - line.size(), ' ') + "\r" + line;
  std::fwrite(bytes.data(), 1, bytes.size(), out_);
  std::fflush(out_);
  length_ = line.size();
}

void ProgressLine::clear() {
  if (length_ == 0) return;
  const std::string bytes = "\r" + std::string(length_, ' ') + "\r";
  std::fwrite(bytes.data(), 1, bytes.size(), out_);
  std::fflush(out_);
  length_ = 0;
}

}  // namespace quire
