// The files quire-bind writes: a bare image, a DOS executable, or a program (quire
// carrying the book); and writing a file so that it is whole or not there at all.
#pragma once

#include <string>

#include "image/image_writer.h"

namespace quire {

enum class BookFormat { image, exe, program };

struct BookFile {
  Bytes bytes;
  std::string error;
};

// `reader` is the quire executable a program is made from.
BookFile book_file(const Bytes& image, BookFormat format, const std::string& reader);

// quire, as installed beside the running quire-bind.
std::string reader_beside_this_program();

// Writes a temporary file beside `path` and renames it over `path`: an existing file is
// replaced whole or left as it was. Returns an error message, or an empty string.
std::string write_whole_file(const std::string& path, const Bytes& bytes, bool executable);

}  // namespace quire
