#include "image/line_starts.h"

#include <algorithm>

namespace quire {

namespace {

constexpr uint8_t least_stride_shift = 5;

}  // namespace

// The reader writes only the configuration block: a chapter that begins behind it keeps
// its bytes while it is open. One that does not is scanned as it stands, every time.
bool LineStarts::describes(const ProgramImage& image) const {
  return built_ && chapter_text_ == image.word(Field::chapter_text) &&
         scan_limit_ == image.word(Field::scan_limit) && image_size_ == image.size();
}

void LineStarts::build(const ProgramImage& image) {
  chapter_text_ = image.word(Field::chapter_text);
  scan_limit_ = image.word(Field::scan_limit);
  image_size_ = image.size();
  built_ = true;
  usable_ = chapter_text_ >= config_block_end;
  stride_shift_ = least_stride_shift;
  const unsigned lines = image.word(Field::chapter_lines);
  while ((lines >> stride_shift_) >= capacity) ++stride_shift_;
  size_t budget = scan_limit_;
  size_t at = chapter_text_;
  starts_[0] = 0;
  count_ = 1;
  if (!usable_) return;
  // A scan that stops short (bound or image end) leaves every later start where it stopped.
  while (count_ < capacity && (size_t{count_} << stride_shift_) <= lines && budget > 0 && at < image_size_) {
    at = image.skip_strings(at, 1u << stride_shift_, budget);
    starts_[count_++] = static_cast<uint16_t>(at - chapter_text_);
  }
}

size_t LineStarts::find_line(const ProgramImage& image, unsigned j) {
  if (!describes(image)) build(image);
  if (!usable_) return image.find_line(j);
  size_t k = std::min<size_t>(j >> stride_shift_, count_ - 1u);
  size_t passed = starts_[k];
  size_t budget = scan_limit_ - passed;
  return image.skip_strings(chapter_text_ + passed, j - static_cast<unsigned>(k << stride_shift_), budget);
}

}  // namespace quire
