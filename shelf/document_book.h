// A document made into a book in memory, as quire-bind build makes it: one image, or as
// many volumes as it takes, each marked as a volume of this document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bind/document_reading.h"
#include "host/book_image.h"

namespace quire {

struct DocumentBook {
  std::vector<BookImage> volumes;  // empty when the document could not be made a book
  std::string said;   // the build's warnings, or its problems, as lines for standard error
  std::string error;  // one line when no book was made
  // A document of several chapters (Markdown or text, its start view not set) may open
  // at its index, a table of contents, rather than at its first chapter.
  bool contents_first = false;
};

// `text` is the document `path` holds; `name` the name its kind and title come from.
DocumentBook document_book(std::string_view text, const std::string& path, const std::string& name,
                           const DocumentChoices& choices);

}  // namespace quire
