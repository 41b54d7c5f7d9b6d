// quire's plain book source: UTF-8 text. Lines that begin with @ set the title and the
// configuration fields and begin chapters; every other line of a chapter is one stored
// line, written as it shows: codes as they are, blanks as blanks, every code page 437
// character as its Unicode character, and #[..] for bytes written exactly.
#pragma once

#include <string_view>

#include "bind/book_source.h"

namespace quire {

BookSource parse_plain_source(std::string_view source);

// One text line of a source as a stored line; problems go to `book` at `line`.
Bytes encode_source_line(std::string_view text, int line, BookSource& book);

}  // namespace quire
