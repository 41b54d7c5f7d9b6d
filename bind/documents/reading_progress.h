// How far the reading of a document has come, for a reader on another thread that waits
// for it. Each step of the reading says how much of its own work is done; the step is
// given its share of the whole where it begins (ReadingStep), steps within steps sharing
// their step's part. A thread whose reading nobody watches pays one test per report.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace quire {

// The whole reading's per cent, written by the reading thread, read by any.
using ReadingPercent = std::atomic<unsigned>;

// While it lives, the reading on this thread reports into `percent`, calling `moved`
// each time the figure grows.
class WatchedReading {
 public:
  explicit WatchedReading(ReadingPercent& percent, std::function<void()> moved = {});
  ~WatchedReading();
  WatchedReading(const WatchedReading&) = delete;
  WatchedReading& operator=(const WatchedReading&) = delete;
};

// While it lives, the reports on this thread are of the work from `from` to `to` per cent
// of the step around it (of the whole reading, where there is none).
class ReadingStep {
 public:
  ReadingStep(unsigned from, unsigned to);
  ~ReadingStep();
  ReadingStep(const ReadingStep&) = delete;
  ReadingStep& operator=(const ReadingStep&) = delete;

 private:
  double from_, to_;  // the enclosing step's, kept to go back to
};

// The step under way has done `done` of its `of`.
void reading_advanced(size_t done, size_t of);

}  // namespace quire
