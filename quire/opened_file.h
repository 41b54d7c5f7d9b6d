// What a file named on quire's command line holds: a book, the text of a document, or
// why it is neither. A gzipped file is read as what it holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/book_loader.h"

namespace quire {

struct OpenedFile {
  std::optional<BookImage> book;  // a book file's image, checked
  std::string text;               // else a document's text
  std::string name;               // the name a document's kind and title come from: no .gz
  std::string error;              // one line naming the file and why it opens as neither
  std::string said;               // a warning about the file, lines for standard error
};

// `path` ("-": standard input, of which `read_before` was read already).
OpenedFile read_opened_file(const std::string& path, std::string_view read_before = {});

}  // namespace quire
