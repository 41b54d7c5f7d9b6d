#include "bind/images/dos_reader.h"

#include <algorithm>

#include "image/config_fields.h"

namespace quire {

namespace {

size_t stub_word(size_t at) {
  std::span<const uint8_t> stub = dos_reader_code();
  return size_t{stub[at]} | size_t{stub[at + 1]} << 8;
}

}  // namespace

DosReaderLayout dos_reader_layout() {
  const size_t at = dos_image_size_at + 2;
  return {stub_word(at), stub_word(at + 2), stub_word(at + 4), stub_word(at + 6), stub_word(at + 8)};
}

bool is_dos_reader(std::span<const uint8_t> code) {
  std::span<const uint8_t> reader = dos_reader_code();
  if (code.size() != reader.size() || reader.size() < dos_image_size_at + 2) return false;
  return std::equal(code.begin(), code.begin() + dos_image_size_at, reader.begin()) &&
         std::equal(code.begin() + dos_image_size_at + 2, code.end(), reader.begin() + dos_image_size_at + 2);
}

bool carries_dos_reader(std::span<const uint8_t> image) {
  if (image.size() < config_block_end) return false;
  const size_t code = std::min(image.size() - config_block_end, dos_reader_code().size());
  return is_dos_reader(image.subspan(config_block_end, code));
}

void store_dos_image_size(std::vector<uint8_t>& image) {
  if (!carries_dos_reader(image)) return;
  const size_t at = config_block_end + dos_image_size_at;
  image[at] = static_cast<uint8_t>(image.size() & 0xFF);
  image[at + 1] = static_cast<uint8_t>(image.size() >> 8);
}

size_t dos_image_limit() { return dos_reader_layout().constants_at - dos_prefix_bytes; }

size_t dos_book_room() { return dos_image_limit() - config_block_end - dos_reader_code().size(); }

}  // namespace quire
