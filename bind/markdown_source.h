// A book written in Markdown: each level-1 heading begins a chapter and gives its
// subject; paragraphs are filled to the text width, emphasis is bright, code blocks
// stay as written, lists and quotes are indented. Settings stand in an HTML comment
// that begins "<!-- quire", one "@NAME VALUE" a line, as in the plain source.
#pragma once

#include <string_view>

#include "bind/book_source.h"

namespace quire {

BookSource parse_markdown_source(std::string_view markdown);

}  // namespace quire
