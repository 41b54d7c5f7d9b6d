// An info manual (GNU's manuals under /usr/share/info) made into a book: a chapter for
// each node, in the order the Top node's menus give them, depth first, the nodes no
// menu names after them in the file's order. A node's subject is its name, its depth in
// the menus shown before it. What only an info reader uses never shows: the separators
// between nodes, the node's header line, the tag and indirect tables, the markers of
// indexes and images. Menus and cross-references read as text: "* Invoking::" as
// "Invoking", "*note Usage::" as "see Usage".
#pragma once

#include <string>
#include <string_view>

#include "bind/documents/laid_text.h"

namespace quire {

// The bytes hold an info manual's nodes or tables (a separator and a node's header).
bool looks_like_info(std::string_view bytes);

// NAME.info or a part of a split manual, NAME.info-N.
bool names_an_info_file(const std::string& path);

// The nodes of `text` laid out as chapters, the title from the Top node's heading.
LaidBook read_info_manual(std::string_view text);

}  // namespace quire
