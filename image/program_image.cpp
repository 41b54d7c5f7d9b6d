/*
 * Reads and writes configuration fields inside the image's bytes, and finds subjects, chapters and
 * lines from the offsets those fields hold. Nothing is cached, so a changed chapter_text or
 * scan_limit counts from the next lookup on. Subjects and lines are reached by counting NULs,
 * chapters through a table of fixed-size entries.
 */
#include "image/program_image.h"

#include <algorithm>

namespace quire {

std::span<const uint8_t> ProgramImage::field_bytes(Field f) const {
  const FieldInfo& info = field_info(f);
  if (info.offset >= bytes_.size()) return {};
  // A field that straddles the image's end is cut to the bytes present, so the span can be shorter
  // than info.width.
  size_t width = std::min<size_t>(info.width, bytes_.size() - info.offset);
  return std::span<const uint8_t>(bytes_).subspan(info.offset, width);
}

void ProgramImage::set_word(Field f, uint16_t value) {
  size_t offset = field_info(f).offset;
  put(offset, static_cast<uint8_t>(value & 0xFF));
  put(offset + 1, static_cast<uint8_t>(value >> 8));
}

void ProgramImage::set_field_bytes(Field f, std::span<const uint8_t> value) {
  const FieldInfo& info = field_info(f);
  for (size_t k = 0; k < info.width; ++k)
    put(info.offset + k, k < value.size() ? value[k] : 0);
}

// Passes over `count` NUL-terminated strings from `start`. One lookup examines at most
// scan_limit bytes in all and never reads past the image; where either bound runs out,
// the lookup stops there.
size_t ProgramImage::skip_strings(size_t start, unsigned count) const {
  size_t budget = word(Field::scan_limit);
  return skip_strings(start, count, budget);
}

size_t ProgramImage::skip_strings(size_t start, unsigned count, size_t& budget) const {
  size_t p = start;
  while (count > 0 && budget > 0 && p < bytes_.size()) {
    size_t window = std::min(budget, bytes_.size() - p);
    const uint8_t* from = bytes_.data() + p;
    const uint8_t* nul = std::find(from, from + window, uint8_t{0});
    const bool found = nul != from + window;
    // Without a NUL the whole window is passed, which spends the budget or reaches the image's
    // end, so the loop stops with count unchanged.
    size_t passed = static_cast<size_t>(nul - from) + (found ? 1 : 0);
    p += passed;
    budget -= passed;
    if (found) --count;
  }
  return p;
}

size_t ProgramImage::find_subject(unsigned i) const {
  return skip_strings(word(Field::subject_list_offset), i);
}

ChapterEntry ProgramImage::find_chapter(unsigned i) const {
  // Entries are four bytes, a text offset and a line count: with the table at 0x200, entry 3 lies
  // at 0x20C.
  size_t entry = word(Field::chapter_table_offset) + size_t{4} * i;
  return {word(Field::text_base_offset) + size_t{word_at(entry)}, word_at(entry + 2)};
}

size_t ProgramImage::find_line(unsigned j) const {
  return skip_strings(word(Field::chapter_text), j);
}

}  // namespace quire
