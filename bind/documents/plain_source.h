// quire's plain book source: UTF-8 text. Lines that begin with @ set the title and the
// configuration fields and begin chapters; every other line of a chapter is one stored
// line, written as it shows: codes as they are, blanks as blanks, every code page 437
// character as its Unicode character, and #[..] for bytes written exactly.
#pragma once

#include <string_view>

#include "bind/documents/book_source.h"

namespace quire {

BookSource parse_plain_source(std::string_view source);

// A directive line, "@NAME VALUE": the value starts after one blank, and any further
// blank belongs to it. A name that begins with # is a comment.
struct Directive {
  std::string_view name;
  std::string_view value;
  bool comment() const { return name.starts_with("#"); }
  // The directives that shape chapters rather than set the book.
  bool shapes_chapters() const { return name == "chapter" || name == "unpacked"; }
};
Directive read_directive(std::string_view line);

// One text line of a source as a stored line; problems go to `book` at `line`.
Bytes encode_source_line(std::string_view text, int line, BookSource& book);

}  // namespace quire
