// A document's number (the volume mark's, host/volume_mark.h) counted over its text on a
// thread of its own while the road reads the text, instead of in a pass of its own
// before: the count goes through the text byte after byte and cannot be shared out, so a
// large text would wait for it as long as for a good part of its reading.
//
// The text must stay as it is until the count has passed it: whoever lets the text go,
// or gives back part of it, waits for the count first (wait, wait_past).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <thread>

namespace quire {

class NumberCount {
 public:
  // Counts `text`'s number: at once for a short text, on a thread for a long one.
  explicit NumberCount(std::string_view text);
  ~NumberCount();  // waits for the count
  NumberCount(const NumberCount&) = delete;
  NumberCount& operator=(const NumberCount&) = delete;

  // Waits until the count has passed `end`, a place in the text or just past it; a
  // place outside it, in another text, waits for the whole.
  void wait_past(const char* end) const;
  void wait() const { wait_past(nullptr); }
  // The number, once the whole text is counted.
  uint32_t number() const;

 private:
  void count();

  std::string_view text_;
  uint32_t hash_;
  std::atomic<size_t> counted_{0};  // the bytes of the text counted so far
  std::thread thread_;
};

// Waits for a count, if there is one, when it leaves its scope: declared after what
// holds the text, it is left before the text is let go.
class CountedBefore {
 public:
  explicit CountedBefore(const NumberCount* count) : count_(count) {}
  ~CountedBefore() {
    if (count_) count_->wait();
  }
  CountedBefore(const CountedBefore&) = delete;
  CountedBefore& operator=(const CountedBefore&) = delete;

 private:
  const NumberCount* count_;
};

}  // namespace quire
