// A document made into a book in memory, on bind's one road, with quire's own rules
// around it: one image, or as many volumes as it takes, and what quire says of it.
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
  // The road chose the index as the start view (a document of several chapters whose
  // settings do not say where it opens).
  bool contents_first = false;
  // With `one_by_one`, a document of several volumes: their sources, not laid out yet.
  std::vector<BookSource> unbuilt;
};

// `text` is the document `path` holds; `name` the name its kind and title come from.
// `one_by_one` leaves the volumes of a document of several unbuilt, for the reader to lay
// out behind its first screen; a document of one volume is laid out at once.
// `beginning_only`: of an ebook, the book of its first documents only, as many as hold
// that many bytes of text.
DocumentInMemory document_in_memory(std::string text, const std::string& path, const std::string& name,
                                    const DocumentChoices& choices, bool all_warnings = false,
                                    bool one_by_one = false, size_t beginning_only = 0);

}  // namespace quire
