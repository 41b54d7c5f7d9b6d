// An HTML document made into a book by the Markdown builder's rules: the document
// written as Markdown, read as Markdown, and every line of the book, every warning and
// problem placed at the line of the HTML it came from.
#pragma once

#include <string_view>
#include <vector>

#include "bind/documents/book_source.h"
#include "bind/documents/markdown_text.h"

namespace quire {

BookSource parse_html_source(std::string_view html, MarkdownOptions options);

// The lines of a book read from Markdown that was made of another document, put at
// that document's lines: `lines[k]` for Markdown line k + 1 (0 for a line of none).
void place_lines(BookSource& book, const std::vector<int>& lines);

}  // namespace quire
