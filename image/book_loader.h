// Reading a book file, a bare image or a DOS executable, and checking that showing it
// can never read or write outside the image or the screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/program_image.h"

namespace quire {

struct LoadedBook {
  ProgramImage image;
  std::string error;  // one line naming what is wrong; empty when the book loaded
};

// The image inside a book file's bytes: after an MZ header, or the bytes themselves.
LoadedBook load_book_bytes(std::span<const uint8_t> file);

LoadedBook load_book_file(const std::string& path);

// What is wrong with an image, or an empty string.
std::string check_image(const ProgramImage& image);

}  // namespace quire
