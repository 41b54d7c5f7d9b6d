// A volume that quire-bind build --split wrote (fs-2.book, marked as volume 2 of 4)
// opens with the files written beside it (fs-1.book to fs-4.book) as one book.
#pragma once

#include <string>
#include <vector>

#include "host/book_image.h"

namespace quire {

struct SplitBook {
  std::vector<BookImage> volumes;  // in order; `volume` among them
  size_t opened = 0;               // where `volume` stands
  std::string said;                // one line for each file beside it that is not a volume of it
};

// The volumes of the split `volume`, read from `path`, is one of. A book that is no volume,
// or a file not named as a volume, stands alone.
SplitBook volumes_beside(const std::string& path, BookImage volume);

}  // namespace quire
