// A document made into a book in memory, on bind's one road, with quire's own rules
// around it: one image, or as many volumes as it takes, and the index first where the
// document has several chapters and does not say where it opens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bind/documents/document_reading.h"
#include "host/book_image.h"

namespace quire {

struct DocumentInMemory {
  std::vector<BookImage> volumes;  // empty when the document could not be made a book
  // The build's problems, or its warnings: every one when asked for, else at most one
  // line, for what the reader sees; lines for standard error.
  std::string said;
  std::string error;  // one line when no book was made
  // A document of several chapters (Markdown or text, its start view not set) may open
  // at its index, a table of contents, rather than at its first chapter.
  bool contents_first = false;
};

// `text` is the document `path` holds; `name` the name its kind and title come from.
DocumentInMemory document_in_memory(std::string text, const std::string& path, const std::string& name,
                                    const DocumentChoices& choices, bool all_warnings = false);

}  // namespace quire
