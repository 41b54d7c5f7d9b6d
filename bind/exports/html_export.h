// A book as one self-contained web page: the index of subjects linked to the chapters,
// and each chapter in a monospace block, every row as the chapter view draws it.
#pragma once

#include <span>
#include <string>

#include "bind/images/output_target.h"
#include "image/program_image.h"

namespace quire {

// Writes the page as it is made, row by row; false when writing failed.
bool write_book_html(const ProgramImage& image, const ByteWriter& write);

// The whole page in memory, for books known to be small.
std::string book_html(const ProgramImage& image);

// CP437 bytes as HTML text: each byte's glyph, the characters HTML reserves escaped.
std::string html_escaped(std::span<const uint8_t> bytes);

}  // namespace quire
