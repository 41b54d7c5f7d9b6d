// A book image written back as plain source, such that building the source gives the
// same image byte for byte.
#pragma once

#include <string>

#include "image/program_image.h"

namespace quire {

struct UnpackedBook {
  std::string source;
  std::string error;  // set when no source can give back these exact bytes
};

UnpackedBook unpack_book(const ProgramImage& image);

// One stored line as a source line.
std::string source_line(std::span<const uint8_t> line);

}  // namespace quire
