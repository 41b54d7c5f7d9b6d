// A book image taken apart again: its entry jump, its code region, and its chapters
// with their subjects and stored lines, read within the image's bounds.
#pragma once

#include <vector>

#include "bind/image_writer.h"

namespace quire {

struct BookContents {
  Bytes jump;  // the first three bytes
  Bytes code;  // from the end of the configuration block to the chapter table's gap
  std::vector<BookChapter> chapters;
};

BookContents read_contents(const ProgramImage& image);

}  // namespace quire
