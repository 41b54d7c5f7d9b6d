// The table of contents of an EPUB 3's navigation document: a page of the book's own,
// read as a page is (by the HTML parser, whose entities it may use), its
// <nav epub:type="toc"> nested lists the entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bind/documents/epub_package.h"

namespace quire {

// The entries of the navigation document at `path`: empty where it has none.
std::vector<TocEntry> toc_of_nav(std::string_view page, const std::string& path);

}  // namespace quire
