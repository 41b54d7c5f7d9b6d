// The DOS reader: quire's reader compiled for the PC (dos/). Every book written
// with --format exe holds its start-up stub in the code region; the reader's constants
// and code follow the image in the program's load module, and the stub moves them above
// the book's segment. The stub's first bytes are a short jump over a mark that names it,
// the word where quire-bind stores the image's size, and the words that say where the
// parts go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "image/dos_segment.h"

#include "screen/code_page.h"

namespace quire {

// The code region's bytes (the stub), with the image size left 0.
std::span<const uint8_t> dos_reader_code();
// The constants, then the code, each in whole paragraphs: what follows the image.
std::span<const uint8_t> dos_reader_payload();

// Where, from the code region's start, the image's size is stored, and where its code
// page's font stands (an image offset; 0 for a book in 437, which the adapter shows).
inline constexpr size_t dos_image_size_at = 18;
inline constexpr size_t dos_page_font_at = dos_image_size_at + 12;
// The font a book in another page than 437 carries: the glyphs of 0x80-0xFF, 8x16, at
// the image's end; below 0x80 every page has the adapter's own glyphs.
inline constexpr size_t dos_page_font_bytes = 128 * 16;

// Where the reader's parts go, as its stub states them.
struct DosReaderLayout {
  size_t constants_at;    // their offset in the program's segment: the image ends below
  size_t constants_bytes;
  size_t code_bytes;
  size_t code_distance;   // the code's segment, in paragraphs above the program's own
  size_t start_stack;     // the stub's own stack, behind the code
};
DosReaderLayout dos_reader_layout();

// Whether `code` is the DOS reader, whatever image size it stores.
bool is_dos_reader(std::span<const uint8_t> code);
// Whether an image's code region is the DOS reader.
bool carries_dos_reader(std::span<const uint8_t> image);

// Stores the image's size in an image whose code region is the DOS reader.
void store_dos_image_size(std::vector<uint8_t>& image);

// Appends the font of `page` to an image whose code region is the DOS reader and records
// where it stands, for a page other than 437.
void add_dos_page_font(std::vector<uint8_t>& image, CodePage page);

// The largest image a DOS program holds: all of its segment below the reader's
// constants, less the program segment prefix.
size_t dos_image_limit();

// How much of that a book may take behind the configuration block, beside the stub.
size_t dos_book_room();

}  // namespace quire
