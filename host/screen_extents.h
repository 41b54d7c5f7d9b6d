// Where the reader draws a book's boxes, frames and help lines, checked before the book
// is shown: each must lie on the 80x25 screen as a whole, since a box cut at the screen's
// edge or wrapped onto the next row would still take keys where nothing can be seen.
#pragma once

#include <string>

#include "image/program_image.h"

namespace quire {

// One line naming the field that puts something off the screen, or an empty string.
std::string check_screen_extents(const ProgramImage& image);

}  // namespace quire
