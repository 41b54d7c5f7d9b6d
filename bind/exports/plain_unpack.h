// A book image written back as plain source. Building the source gives the same image
// byte for byte when quire-bind could have laid the book out; any other book the loader
// accepts is laid out afresh, and the rebuilt book reads the same: every screen and every
// printout as the original's.
#pragma once

#include <string>

#include "image/program_image.h"
#include "screen/code_page.h"

namespace quire {

struct UnpackedBook {
  std::string source;
  std::string error;  // set when no source builds (not met with a book the loader accepts)
};

UnpackedBook unpack_book(const ProgramImage& image);

// One stored line as a source line.
std::string source_line(std::span<const uint8_t> line, CodePage page);

}  // namespace quire
