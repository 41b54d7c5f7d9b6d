// The DOS reader: quire's reader compiled for the PC (platform/dos/), the code region of
// every book written with --format exe. Its first bytes are a short jump over a mark
// that names it and the word where quire-bind stores the image's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "image/dos_segment.h"

namespace quire {

// The code region's bytes, with the image size left 0.
std::span<const uint8_t> dos_reader_code();

// Where, from the code region's start, the image's size is stored.
inline constexpr size_t dos_image_size_at = 18;

// Whether `code` is the DOS reader, whatever image size it stores.
bool is_dos_reader(std::span<const uint8_t> code);

// Stores the image's size in an image whose code region is the DOS reader.
void store_dos_image_size(std::vector<uint8_t>& image);

// How much of the segment a book may take beside the DOS reader: the most an image may
// hold, less the jump, the configuration block and the reader.
size_t dos_book_room();

}  // namespace quire
