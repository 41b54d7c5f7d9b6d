// An EPUB made into a book: its content documents in reading order, each read by the
// HTML reader, its table of contents as the chapters, nested as the book nests them,
// and its title and author as the book's title. An EPUB that cannot be read (not a zip,
// past the archive's bounds, encrypted, a broken container) is one problem that says so.
#pragma once

#include <string_view>

#include "bind/documents/book_source.h"
#include "bind/documents/markdown_text.h"

namespace quire {

BookSource parse_epub_source(std::string_view bytes, MarkdownOptions options);

// Whether the bytes begin as an EPUB does: a zip whose first entry, "mimetype", holds
// "application/epub+zip".
bool begins_as_epub(std::string_view bytes);

}  // namespace quire
