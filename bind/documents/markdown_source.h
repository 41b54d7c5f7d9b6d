// A book written in Markdown (GitHub's flavour: tables, strikethrough, task lists,
// autolinks). Headings at the chapter level begin chapters and give their subjects;
// paragraphs are filled to the text width, emphasis is bright, code keeps its text in
// a colour of its own, lists and quotes are indented, tables drawn in box lines, links
// listed after their chapter. Settings stand in an HTML comment that begins "<!-- quire",
// one "@NAME VALUE" a line, as in the plain source.
#pragma once

#include <string_view>

#include "bind/documents/book_source.h"
#include "bind/documents/markdown_text.h"

namespace quire {

BookSource parse_markdown_source(std::string_view markdown, const MarkdownOptions& options = {});

}  // namespace quire
