// The files quire-bind writes: a bare image, a DOS executable, or a program (quire
// carrying the book); and writing a file so that it is whole or not there at all.
#pragma once

#include <functional>
#include <string>
#include <string_view>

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

// Where output goes piece by piece, so that no output need be held whole in memory:
// false once a piece cannot be written, after which the producer should stop.
using ByteWriter = std::function<bool(std::string_view)>;
// Produces a file's bytes through the writer it is given; false when writing failed.
using ByteProducer = std::function<bool(const ByteWriter&)>;

// Writes a temporary file beside `path` and renames it over `path`: an existing file is
// replaced whole or left as it was. Returns an error message, or an empty string.
std::string write_whole_file(const std::string& path, const Bytes& bytes, bool executable);
std::string write_whole_file(const std::string& path, const ByteProducer& produce, bool executable);

}  // namespace quire
