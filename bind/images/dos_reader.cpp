/*
 * Reads and patches the words that the DOS reader's stub keeps near its start. An image counts as
 * carrying the reader when the bytes behind its configuration block equal the stub apart from two
 * patched words; both patching functions test this first and leave other images alone. Adding a
 * font lengthens the image, so the size must be stored afterwards to count it.
 */
#include "bind/images/dos_reader.h"

#include <algorithm>

#include "bind/images/page_fonts.h"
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
  // The five words stand one after another at offsets 20 to 28; the font's word follows at 30.
  return {stub_word(at), stub_word(at + 2), stub_word(at + 4), stub_word(at + 6), stub_word(at + 8)};
}

// Whatever it stores in the two words quire-bind fills in: the image's size and its font's place.
bool is_dos_reader(std::span<const uint8_t> code) {
  std::span<const uint8_t> reader = dos_reader_code();
  if (code.size() != reader.size() || reader.size() < dos_page_font_at + 2) return false;
  for (size_t k = 0; k < code.size(); ++k) {
    const bool filled_in = (k >= dos_image_size_at && k < dos_image_size_at + 2) || (k >= dos_page_font_at && k < dos_page_font_at + 2);
    if (!filled_in && code[k] != reader[k]) return false;
  }
  return true;
}

bool carries_dos_reader(std::span<const uint8_t> image) {
  if (image.size() < config_block_end) return false;
  // Text data behind the stub is left out of the comparison, while an image cut short gives a
  // shorter span, which fails the size test.
  const size_t code = std::min(image.size() - config_block_end, dos_reader_code().size());
  return is_dos_reader(image.subspan(config_block_end, code));
}

void store_dos_image_size(std::vector<uint8_t>& image) {
  if (!carries_dos_reader(image)) return;
  const size_t at = config_block_end + dos_image_size_at;
  image[at] = static_cast<uint8_t>(image.size() & 0xFF);
  image[at + 1] = static_cast<uint8_t>(image.size() >> 8);
}

std::string_view font_of(CodePage page) {
  switch (page) {
    case CodePage::cp850: return page_fonts::cp850();
    case CodePage::cp852: return page_fonts::cp852();
    case CodePage::cp866: return page_fonts::cp866();
    case CodePage::cp737: return page_fonts::cp737();
    case CodePage::cp437: break;
  }
  return {};
}

void add_dos_page_font(std::vector<uint8_t>& image, CodePage page) {
  // Page 437 has to leave here: font_of gives it an empty view, which the skip of 2048 bytes below
  // would overrun.
  if (page == CodePage::cp437 || !carries_dos_reader(image)) return;
  const std::string_view font = font_of(page);
  const size_t at = image.size();
  image.insert(image.end(), font.begin() + dos_page_font_bytes, font.end());
  image[config_block_end + dos_page_font_at] = static_cast<uint8_t>(at & 0xFF);
  image[config_block_end + dos_page_font_at + 1] = static_cast<uint8_t>(at >> 8);
}

size_t dos_image_limit() { return dos_reader_layout().constants_at - dos_prefix_bytes; }

size_t dos_book_room() { return dos_image_limit() - config_block_end - dos_reader_code().size(); }

}  // namespace quire
