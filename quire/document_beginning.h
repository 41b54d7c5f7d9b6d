// The beginning of a large document made a book of its own, for a first screen shown at
// once while the whole is read: the first 32 KiB of a text, Markdown or HTML document (a
// file or a pipe), cut after a whole line, or an EPUB's first documents. Read on the same
// road as the whole, so that it looks as the whole will.
#pragma once

#include <optional>
#include <string>

#include "quire/command_line.h"
#include "quire/document_book.h"

namespace quire {

// How much of a large document its first screen is made of: a few dozen pages, read and
// laid out in a few milliseconds whatever the size of the whole.
inline constexpr size_t beginning_bytes = size_t{32} << 10;

// The beginning's book, where the document `path` ("-": standard input) is larger than
// its beginning and of a kind whose beginning reads as its whole does (not quire's own
// source, a book, an info manual or a manual page); nothing where the first screen needs
// more than the beginning (a chapter number in `tail`), or where what is said of the whole
// must come first (--strict, --warnings). Of standard input, `piped` is left holding
// every byte read of it, for the whole to be read after them.
std::optional<DocumentInMemory> beginning_book(const std::string& path, const Options& o, const std::string& tail,
                                               std::string& piped);

}  // namespace quire
