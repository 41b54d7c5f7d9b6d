// Which volume of which document a book is. quire-bind --split marks each volume it
// writes in the two reserved fields the reader never reads: reserved_0029 holds the
// document's number (FNV-1a of the source's bytes, little-endian), reserved_0031 the
// volume's number (low byte, from 1) and the count of volumes (high byte). A book that is
// no volume holds zeros there. quire opens the volumes of one split as one book by this
// mark, and only those that carry the same document number and count.
//
// A volume also carries the number of chapters before its first through the whole book,
// so that the chapters keep their numbers when a volume before it is missing: in three
// more reserved fields that a volume alone has other values in, reserved_006A (the low
// word), reserved_0074 (the high word) and reserved_02B0 (the two words and 0x5154 joined
// by exclusive or, which says that the number is there: volumes written before it was
// carried hold other values).
#pragma once

#include <cstdint>
#include <optional>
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

// The chapters of the volumes before this one, where the volume carries their number.
std::optional<uint32_t> chapters_before_volume(const ProgramImage& image);
void set_chapters_before_volume(ProgramImage& image, uint32_t chapters);

// The document number of a source: FNV-1a over its bytes, never 0.
uint32_t document_number(std::string_view source);
// The same counted in pieces: from the start, over each piece in order, to the number.
inline constexpr uint32_t document_number_start = 2166136261u;
uint32_t document_number_over(uint32_t counted, std::string_view piece);
inline uint32_t document_number_end(uint32_t counted) { return counted == 0 ? 1 : counted; }

}  // namespace quire
