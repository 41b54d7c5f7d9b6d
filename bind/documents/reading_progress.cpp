#include "bind/documents/reading_progress.h"

namespace quire {

namespace {

struct Watch {
  ReadingPercent* percent = nullptr;
  std::function<void()> moved;
  double from = 0, to = 100;  // the step under way, in per cent of the whole
};
thread_local Watch watch;

}  // namespace

WatchedReading::WatchedReading(ReadingPercent& percent, std::function<void()> moved) {
  watch = {&percent, std::move(moved), 0, 100};
}

WatchedReading::~WatchedReading() { watch = {}; }

ReadingStep::ReadingStep(unsigned from, unsigned to) : from_(watch.from), to_(watch.to) {
  const double span = watch.to - watch.from;
  watch.from = from_ + span * from / 100;
  watch.to = from_ + span * to / 100;
  reading_advanced(0, 1);
}

ReadingStep::~ReadingStep() {
  reading_advanced(1, 1);
  watch.from = from_;
  watch.to = to_;
}

void reading_advanced(size_t done, size_t of) {
  if (!watch.percent || of == 0) return;
  const double at = watch.from + (watch.to - watch.from) * static_cast<double>(done) / static_cast<double>(of);
  const unsigned percent = static_cast<unsigned>(at);
  // The figure only grows: a step that ends early leaves it where the next one takes it.
  if (percent <= watch.percent->load(std::memory_order_relaxed)) return;
  watch.percent->store(percent, std::memory_order_relaxed);
  if (watch.moved) watch.moved();
}

}  // namespace quire
