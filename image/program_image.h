// A book image in memory: the configuration block read and written in place, and the
// three lookups the views and the printout use to find subjects, chapters and lines.
// The image is a view over bytes that live elsewhere: on the PC, the program's own
// image in its segment; on the host, a BookImage (host/book_image.h) that owns them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "image/config_fields.h"

namespace quire {

// An image holds at most one 64 KiB segment, less the program segment prefix in front.
inline constexpr size_t max_image_size = 0x10000 - 0x100;

struct ChapterEntry {
  size_t start;    // image offset of the chapter's first line
  uint16_t lines;  // number of NUL-terminated lines
};

class ProgramImage {
 public:
  ProgramImage() = default;
  explicit ProgramImage(std::span<uint8_t> bytes) : bytes_(bytes) {}
  // Two views of one image would change each other's state unseen: copies are made of
  // the bytes, by their owner.
  ProgramImage(const ProgramImage&) = delete;
  ProgramImage& operator=(const ProgramImage&) = delete;

  size_t size() const { return bytes_.size(); }
  std::span<const uint8_t> bytes() const { return bytes_; }

  // Any byte past the image reads as NUL, so every string and line ends inside it.
  uint8_t at(size_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }

  uint8_t byte(Field f) const { return at(field_info(f).offset); }
  uint16_t word(Field f) const { return word_at(field_info(f).offset); }
  uint16_t word_at(size_t offset) const {
    return static_cast<uint16_t>(at(offset) | at(offset + 1) << 8);
  }
  std::span<const uint8_t> field_bytes(Field f) const;
  size_t offset_of(Field f) const { return field_info(f).offset; }

  void set_byte(Field f, uint8_t value) { put(field_info(f).offset, value); }
  void set_word(Field f, uint16_t value);
  void set_field_bytes(Field f, std::span<const uint8_t> value);

  // The attribute of markup colour code #n (n from 0 to 9).
  uint8_t colour(unsigned n) const { return at(field_info(Field::colours).offset + n); }

  size_t find_subject(unsigned i) const;
  ChapterEntry find_chapter(unsigned i) const;
  size_t find_line(unsigned j) const;
  // Passes over `count` NUL-terminated strings from `start`, examining at most `budget`
  // bytes (less what it examines) and never reading past the image.
  size_t skip_strings(size_t start, unsigned count, size_t& budget) const;

 protected:
  ~ProgramImage() = default;
  void view(std::span<uint8_t> bytes) { bytes_ = bytes; }

 private:
  void put(size_t offset, uint8_t value) {
    if (offset < bytes_.size()) bytes_[offset] = value;
  }
  size_t skip_strings(size_t start, unsigned count) const;

  std::span<uint8_t> bytes_;
};

}  // namespace quire
