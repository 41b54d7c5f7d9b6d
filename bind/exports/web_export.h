// A book as one web page that is the reader itself: the same core, built for WebAssembly,
// with the book's image, drawn on a canvas and read with the keyboard. One file, nothing
// fetched, so it opens from a disk as well as from any web server.
#pragma once

#include "bind/images/output_target.h"
#include "image/program_image.h"

namespace quire {

bool write_book_web(const ProgramImage& image, const ByteWriter& write);

}  // namespace quire
