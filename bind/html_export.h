// A book as one self-contained web page: the index of subjects linked to the chapters,
// and each chapter in a monospace block, every cell in the colours the screen gives it.
#pragma once

#include <string>

#include "image/program_image.h"

namespace quire {

std::string book_html(const ProgramImage& image);

// The CSS colour of PC colour number 0 to 15.
const char* pc_colour(unsigned colour);

}  // namespace quire
