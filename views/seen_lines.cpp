#include "views/seen_lines.h"

#include <algorithm>

namespace quire {

SeenLines::Run* SeenLines::run_holding(size_t at) {
  for (size_t k = 0; k < run_count_; ++k) {
    Run& r = runs_[k];
    if (at >= r.from && at < r.to && (at == r.from || image_[at - 1] == 0)) return &r;
  }
  return nullptr;
}

bool SeenLines::touches_a_run(size_t from, size_t to) const {
  for (size_t k = 0; k < run_count_; ++k)
    if (from < runs_[k].to && to > runs_[k].from) return true;
  return false;
}

unsigned SeenLines::nuls(size_t from, size_t to) {
  counted_ += to - from;
  return static_cast<unsigned>(std::count(image_.begin() + static_cast<long>(from),
                                          image_.begin() + static_cast<long>(to), uint8_t{0}));
}

std::optional<SeenLines::Skip> SeenLines::skip_from(size_t at, size_t limit) {
  Run* r = run_holding(at);
  if (!r) return std::nullopt;
  if (r->to > limit) {
    // The walker's bytes end inside the run: it may pass only the lines whose NUL it reads.
    size_t end = limit;
    while (end > at && image_[end - 1] != 0) --end;
    if (end == at) return std::nullopt;
    return Skip{end, nuls(at, end)};
  }
  // Walks that enter a run one line after another count only the lines between them.
  const unsigned before = at >= r->known_at ? r->lines_before + nuls(r->known_at, at)
                                            : r->lines_before - nuls(at, r->known_at);
  r->known_at = static_cast<uint16_t>(at);
  r->lines_before = static_cast<uint16_t>(before);
  return Skip{r->to, r->lines - before};
}

void SeenLines::add_line(size_t at, size_t next) {
  if (next > 0xFFFF) return;  // no image reaches so far
  // A line that starts outside the runs' lines but reaches into one (a walk that began
  // inside another's line) is read, not kept: the runs never overlap.
  if (touches_a_run(at, next)) {
    end_walk();
    return;
  }
  const auto from = static_cast<uint16_t>(at), to = static_cast<uint16_t>(next);
  if (walk_ && walk_->to == from) {
    walk_->to = to;
    ++walk_->lines;
    return;
  }
  end_walk();
  walk_ = Run{from, to, 1, from, 0};
}

void SeenLines::end_walk() {
  if (!walk_) return;
  Run fresh = *walk_;
  walk_.reset();
  keep(fresh);
}

// A run that continues another, or that another continues, joins it; so a book whose
// chapters follow one another keeps one run however many it has.
void SeenLines::keep(Run fresh) {
  for (size_t k = 0; k < run_count_; ++k) {
    Run& r = runs_[k];
    if (r.to == fresh.from) {
      r.to = fresh.to;
      r.lines = static_cast<uint16_t>(r.lines + fresh.lines);
      for (size_t n = 0; n < run_count_; ++n)
        if (n != k && runs_[n].from == r.to) {
          r.to = runs_[n].to;
          r.lines = static_cast<uint16_t>(r.lines + runs_[n].lines);
          runs_[n] = runs_[--run_count_];
          break;
        }
      return;
    }
    if (r.from == fresh.to) {
      r.from = fresh.from;
      r.lines = static_cast<uint16_t>(r.lines + fresh.lines);
      r.lines_before = static_cast<uint16_t>(r.lines_before + fresh.lines);
      return;
    }
  }
  if (run_count_ < most_runs) {
    runs_[run_count_++] = fresh;
    return;
  }
  // Full: the run of the fewest lines makes room for a longer one.
  Run* fewest = std::min_element(runs_.begin(), runs_.end(),
                                 [](const Run& a, const Run& b) { return a.lines < b.lines; });
  if (fewest->lines < fresh.lines) *fewest = fresh;
}

}  // namespace quire
