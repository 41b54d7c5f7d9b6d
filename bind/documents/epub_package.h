// What an EPUB's XML files say: where the package document is (META-INF/container.xml),
// the book's title, author and reading order (the package document), its table of
// contents in the NCX of EPUB 2 (bind/documents/epub_nav.h reads EPUB 3's), and whether its
// text is encrypted (META-INF/encryption.xml).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

struct EpubPackage {
  std::string title, author;
  std::vector<std::string> spine;  // the content documents in reading order, as paths in the archive
  std::optional<std::string> nav, ncx;  // the tables of contents, as paths in the archive
};

struct TocEntry {
  std::string label;
  std::string path;      // in the archive
  std::string fragment;  // the id it points to in the document, or none
  int depth = 1;         // from 1, as the table nests it
};

// The package document's path, or nothing with `error` saying what is wrong.
std::optional<std::string> package_path(std::string_view container, std::string& error);

// The package at `path`, or nothing with `error` saying what is wrong.
std::optional<EpubPackage> read_package(std::string_view xml, const std::string& path, std::string& error);

// The table of contents of an NCX at `path`: empty where it has none or cannot be read.
std::vector<TocEntry> toc_of_ncx(std::string_view xml, const std::string& path);

// Whether encryption.xml encrypts more than fonts (whose obfuscation hides no text).
bool encrypts_text(std::string_view encryption);

// `href`, written in the document at `base`, as a path in the archive; its fragment
// (after #) apart.
std::string archive_path(const std::string& base, std::string_view href, std::string* fragment = nullptr);

}  // namespace quire
