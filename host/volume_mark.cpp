/*
 * Keeps a volume's mark and the count of chapters before it in reserved fields of the image, and
 * hashes source text into a document number. Each setter packs bytes in the order its reader
 * unpacks them, so the two must change together.
 */
#include "host/volume_mark.h"

#include <array>

namespace quire {

namespace {
constexpr uint16_t chapters_tag = 0x5154;
}  // namespace

VolumeMark volume_mark(const ProgramImage& image) {
  const auto id = image.field_bytes(Field::reserved_0029);
  const uint16_t part = image.word(Field::reserved_0031);
  VolumeMark mark;
  for (size_t k = 0; k < id.size() && k < 4; ++k) mark.document |= uint32_t{id[k]} << (8 * k);
  mark.number = static_cast<uint8_t>(part & 0xFF);
  mark.count = static_cast<uint8_t>(part >> 8);
  return mark;
}

std::optional<uint32_t> chapters_before_volume(const ProgramImage& image) {
  const uint16_t low = image.word(Field::reserved_006A), high = image.word(Field::reserved_0074);
  // All-zero fields fail here, since 0 ^ 0 ^ tag is not 0; 70,000 chapters (0x1170, 0x0001) need
  // 0x4025.
  if (!volume_mark(image).is_volume() || image.word(Field::reserved_02B0) != (low ^ high ^ chapters_tag)) return std::nullopt;
  return uint32_t{low} | uint32_t{high} << 16;
}

void set_chapters_before_volume(ProgramImage& image, uint32_t chapters) {
  const auto low = static_cast<uint16_t>(chapters), high = static_cast<uint16_t>(chapters >> 16);
  image.set_word(Field::reserved_006A, low);
  image.set_word(Field::reserved_0074, high);
  image.set_word(Field::reserved_02B0, static_cast<uint16_t>(low ^ high ^ chapters_tag));
}

void set_volume_mark(ProgramImage& image, const VolumeMark& mark) {
  std::array<uint8_t, 4> id{};
  for (size_t k = 0; k < id.size(); ++k) id[k] = static_cast<uint8_t>(mark.document >> (8 * k));
  image.set_field_bytes(Field::reserved_0029, id);
  // Number 2 of 3 is stored as 0x0302.
  image.set_word(Field::reserved_0031, static_cast<uint16_t>(mark.number | mark.count << 8));
}

// The state carries over, so pieces hashed in order give the same result as the whole text.
uint32_t document_number_over(uint32_t counted, std::string_view piece) {
  for (const char c : piece) {
    // Without the cast, a byte from 0x80 up could sign-extend and flip the upper 24 bits.
    counted ^= static_cast<unsigned char>(c);
    counted *= 16777619u;
  }
  return counted;
}

uint32_t document_number(std::string_view source) {
  return document_number_end(document_number_over(document_number_start, source));
}

}  // namespace quire
