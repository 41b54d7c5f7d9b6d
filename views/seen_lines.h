// The stored lines one search has read and found nothing in, kept as runs of the image's
// bytes, so that chapters sharing their text (an unpacked book's may all share one) have
// each line read once in all. A line is known by where it starts: from any start the
// lines run to the next NUL and on, so within a run a line starts at its first byte or
// right after a NUL, whichever chapter's walk reaches it. Only lines whose NUL a walk
// read go in, which every chapter reads the same way. Fixed storage, no heap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quire {

class SeenLines {
 public:
  explicit SeenLines(std::span<const uint8_t> image) : image_(image) {}

  // Lines from `at` on that a walk may pass over, as far as `limit` (the end of the
  // walker's bytes): where they end and how many they are. Nothing when no run holds a
  // line that starts at `at`.
  struct Skip {
    size_t to;
    unsigned lines;
  };
  std::optional<Skip> skip_from(size_t at, size_t limit);

  // The line from `at` to `next` (past its NUL) holds no match.
  void add_line(size_t at, size_t next);
  // The walk goes on elsewhere: the lines added since are one run.
  void end_walk();

  // Bytes counted through to learn how many lines a skip passes: work a search paces.
  size_t bytes_counted() const { return counted_; }

 private:
  // An image is under 64 KiB, so a run's offsets and counts fit 16 bits: the DOS
  // reader's stack is small.
  struct Run {
    uint16_t from, to;       // [from, to): whole lines, each ending in its NUL
    uint16_t lines;          // how many
    uint16_t known_at;       // a line start in the run, and how many lines lie before it:
    uint16_t lines_before;   // skips near the last one count from there, not from `from`
  };
  static constexpr size_t most_runs = 16;

  Run* run_holding(size_t at);
  bool touches_a_run(size_t from, size_t to) const;
  unsigned nuls(size_t from, size_t to);
  void keep(Run fresh);

  std::span<const uint8_t> image_;
  std::array<Run, most_runs> runs_{};
  size_t run_count_ = 0;
  std::optional<Run> walk_;  // the lines added since the walk's last break
  size_t counted_ = 0;
};

}  // namespace quire
