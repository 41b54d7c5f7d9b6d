/*
 * Recognises the DOS reader behind an image's configuration block and writes the image's size into
 * it. The two size bytes are left out of the comparison, so an image already stamped is still
 * recognised.
 */
#include "bind/dos_reader.h"

#include <algorithm>

#include "image/config_fields.h"

namespace quire {

bool is_dos_reader(std::span<const uint8_t> code) {
  std::span<const uint8_t> reader = dos_reader_code();
  if (code.size() != reader.size() || reader.size() < dos_image_size_at + 2) return false;
  return std::equal(code.begin(), code.begin() + dos_image_size_at, reader.begin()) &&
         std::equal(code.begin() + dos_image_size_at + 2, code.end(), reader.begin() + dos_image_size_at + 2);
}

void store_dos_image_size(std::vector<uint8_t>& image) {
  if (image.size() < config_block_end) return;
  // The span is clipped to what the image holds; a shorter one fails the size comparison.
  if (!is_dos_reader(std::span(image).subspan(config_block_end, std::min(image.size() - config_block_end, dos_reader_code().size()))))
    return;
  const size_t at = config_block_end + dos_image_size_at;
  // Low byte first: 0x1234 is stored as 34 12.
  image[at] = static_cast<uint8_t>(image.size() & 0xFF);
  image[at + 1] = static_cast<uint8_t>(image.size() >> 8);
}

size_t dos_book_room() { return dos_image_limit - config_block_end - dos_reader_code().size(); }

}  // namespace quire
