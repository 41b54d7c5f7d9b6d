// What every drawing routine needs: the screen it writes and the image whose colour
// table and frame characters it draws with. Strings are read through `Text`, a cursor
// into a byte array (the image, or one of the program's own fixed texts).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/program_image.h"
#include "screen/screen_memory.h"

namespace quire {

struct Canvas {
  ScreenMemory& screen;
  const ProgramImage& image;
};

struct Text {
  std::span<const uint8_t> bytes;
  size_t at = 0;

  // Past the end a text reads as NUL, so a string always ends.
  uint8_t peek(size_t ahead = 0) const {
    size_t k = at + ahead;
    return k < bytes.size() ? bytes[k] : 0;
  }
  uint8_t take() {
    uint8_t b = peek();
    ++at;
    return b;
  }
};

// A string field read within its own bytes: one stored without its NUL ends at the
// field's end instead of running on into the next fields.
inline Text field_string(const ProgramImage& image, Field f) { return {image.field_bytes(f), 0}; }

// A chapter's bytes from `start`, no further than scan_limit and the image: past them it
// reads as empty lines, so a line count that overstates the chapter shows and prints
// blanks, not memory.
inline Text chapter_text(const ProgramImage& image, size_t start) {
  std::span<const uint8_t> all = image.bytes();
  if (start >= all.size()) return {};
  size_t length = std::min<size_t>(image.word(Field::scan_limit), all.size() - start);
  return {all.subspan(start, length), 0};
}

}  // namespace quire
