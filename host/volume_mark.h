// Which volume of which document a book is. quire-bind --split marks each volume it
// writes in the two reserved fields the reader never reads: reserved_0029 holds the
// document's number (FNV-1a of the source's bytes, little-endian), reserved_0031 the
// volume's number (low byte, from 1) and the count of volumes (high byte). A book that is
// no volume holds zeros there. quire opens the volumes of one split as one book by this
// mark, and only those that carry the same document number and count.
#pragma once

#include <cstdint>
#include <string_view>

#include "image/program_image.h"

namespace quire {

struct VolumeMark {
  uint32_t document = 0;
  uint8_t number = 0;  // from 1
  uint8_t count = 0;

  bool is_volume() const { return count > 1 && number >= 1 && number <= count; }
  bool same_split(const VolumeMark& other) const {
    return is_volume() && other.is_volume() && document == other.document && count == other.count;
  }
};

VolumeMark volume_mark(const ProgramImage& image);
void set_volume_mark(ProgramImage& image, const VolumeMark& mark);

// The document number of a source: FNV-1a over its bytes, never 0.
uint32_t document_number(std::string_view source);

}  // namespace quire
