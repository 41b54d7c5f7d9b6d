// What `quire-bind info` tells about a book: every configuration field, every chapter,
// the image's size against its limit, and what the checks find.
#pragma once

#include <string>

#include "image/program_image.h"

namespace quire {

struct BookInfo {
  std::string text;
  bool well_made;
};

BookInfo book_info(const ProgramImage& image);

}  // namespace quire
