// A Markdown table drawn with code page 437 box lines: columns as wide as their
// content, aligned as the table's delimiter row says, cell text wrapped when the
// table is wider than the text.
#pragma once

#include <cmark-gfm.h>

#include <optional>
#include <vector>

#include "bind/documents/markdown_text.h"

namespace quire {

// The stored lines of the table at `indent`, each at most `width` cells wide; nothing
// when its columns cannot fit even one cell each.
std::optional<std::vector<Bytes>> draw_table(cmark_node* table, MarkdownText& text, unsigned indent,
                                             unsigned width);

}  // namespace quire
