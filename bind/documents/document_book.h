// The one road from a document's bytes to a book, taken by quire-bind build, which writes
// the volumes, and by quire, which reads them in memory: the choices checked, the text
// read (gzipped too), split into volumes where it is larger than an image, marked and
// laid out. A document of several chapters opens at its index, its table of contents,
// unless its settings say where it opens: the same in quire, in a book file, a DOS
// program and a web page.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bind/documents/document_reading.h"
#include "bind/images/book_builder.h"

namespace quire {

// Where the road stopped, so that each program answers in its own way.
enum class DocumentFault {
  none,
  choice,    // a choice does not fit the document (a usage error); `error` says which
  unread,    // the file could not be read; `error` says why
  text,      // no book can be made of the text; `error` says why
  problems,  // the text has problems; `problems` lists them
  layout,    // a volume cannot be laid out; `problems` lists why
  volumes,   // the caller's `check_volumes` refused the split; `error` is its line
};

// What the whole book would weigh as one image, for a caller's refusal of a split.
struct BookWeight {
  size_t bytes = 0;   // the one image's size
  std::string limit;  // what an image may hold, in words
};

struct DocumentPlan {
  bool dos_program = false;  // laid out to fit a DOS program's room
  // The caller's own rules for the split, asked once the volumes are known and before
  // they are laid out: a line that refuses them, or nothing.
  std::function<std::string(const BookWeight& whole, size_t volumes)> check_volumes;
  // The road stops before the layout, with every volume's source in `unbuilt`, for the
  // caller to lay them out one by one (lay_out_volume) as it needs them.
  bool one_by_one = false;
  // Told the step the road is at, for a document of at least `long_build_bytes` (the
  // reading, each volume laid out), for the caller to show how far it has come.
  std::function<void(const std::string& step)> progress;
  // An ebook's beginning only (MarkdownOptions::beginning_only), for quire's first screen.
  size_t beginning_only = 0;
};

inline constexpr size_t long_build_bytes = size_t{1} << 20;

struct DocumentBook {
  std::vector<Bytes> volumes;  // every volume's image; empty unless `fault` is none
  // With `one_by_one`: every volume's source, read, split and marked, not laid out.
  std::vector<BookSource> unbuilt;
  std::vector<SourceProblem> problems;
  std::vector<SourceProblem> warnings;  // in the order of the document's lines
  std::string error;
  DocumentFault fault = DocumentFault::none;
  SourceKind kind = SourceKind::text;  // the kind the text was read as
  bool contents_first = false;         // the road chose the index as the start view
};

// `text` is the document `path` holds, or nothing for the road to read `path` itself once
// the choices are known to fit (unpacking it when it is gzipped); `name` is the name its
// kind and title come from (the path without .gz, for a gzipped one).
DocumentBook document_book(std::optional<std::string> text, const DocumentChoices& choices, const std::string& path,
                           const std::string& name, const DocumentPlan& plan = {});

// The image of `volume`, one of a book's `unbuilt` volumes, or the problems that keep it
// from being laid out; the volume's source is let go either way. The images are those
// document_book lays out itself, byte for byte.
BuiltBook lay_out_volume(BookSource& volume);

}  // namespace quire
