// The files quire-bind writes: a bare image, a DOS executable, or a program (quire
// carrying the book).
#pragma once

#include <string>

#include "bind/bytes.h"
#include "bind/result.h"

namespace quire {

enum class BookFormat { image, exe, program };

using BookFile = Result<Bytes>;

// `reader` is the quire executable a program is made from.
BookFile book_file(const Bytes& image, BookFormat format, const std::string& reader);

// quire, as installed beside the running quire-bind.
std::string reader_beside_this_program();

}  // namespace quire
