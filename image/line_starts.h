// Where every 32nd line of the open chapter starts (every 64th in a chapter of more
// than 32,768 lines), so that finding the first line shown scans at most one stretch of
// lines, however long the chapter. Fixed storage, built when a chapter is opened; the
// lines it finds are exactly those the plain scan from the chapter's start finds,
// scan_limit and all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "image/program_image.h"

namespace quire {

class LineStarts {
 public:
  static constexpr size_t capacity = 1024;

  // For the chapter chapter_text and chapter_lines name.
  void build(const ProgramImage& image);
  // image.find_line(j), from the nearest line start before line j.
  size_t find_line(const ProgramImage& image, unsigned j);

 private:
  bool describes(const ProgramImage& image) const;

  // Offsets from the chapter's start of lines 0, stride, 2 * stride, ...: each the scan
  // from the start would reach, and what it examined on the way.
  std::array<uint16_t, capacity> starts_{};
  uint16_t count_ = 0;
  uint8_t stride_shift_ = 5;
  bool built_ = false;
  bool usable_ = false;  // the chapter lies behind the configuration block
  uint16_t chapter_text_ = 0, scan_limit_ = 0;
  size_t image_size_ = 0;
};

}  // namespace quire
