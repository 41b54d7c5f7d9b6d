#include "shelf/document_book.h"

#include "bind/volume_split.h"
#include "host/volume_mark.h"

namespace quire {

namespace {

// Where a document opens is the builder's (its first chapter) unless quire may show its
// contents first: a document of Markdown or text that does not say where it opens.
bool start_view_given(const BookSource& source) {
  for (const Setting& s : source.settings)
    if (s.field == Field::in_chapter_view && s.line > 0) return true;
  return false;
}

}  // namespace

DocumentBook document_book(std::string_view text, const std::string& path, const std::string& name,
                           const DocumentChoices& choices) {
  DocumentBook out;
  Result<DocumentReading> reading = document_reading(choices, name);
  if (!reading.ok()) return out.error = reading.error, out;
  // The places of the characters given another form name the file as the user did.
  reading.value.markdown.name = path;
  ReadDocument doc = read_document(std::string(text), reading.value, name);
  if (!doc.error.empty()) return out.error = doc.error, out;
  if (!doc.problems.empty()) {
    out.error = problem_lines(path, doc.problems);
    out.error.pop_back();
    return out;
  }
  const BookSource& source = doc.source;
  std::string unsplit;
  std::vector<BookSource> volumes = document_volumes(source, name, unsplit);
  if (!unsplit.empty()) return out.error = unsplit, out;
  // A volume mark counts volumes in one byte; a book of more is still read whole in
  // memory, its volumes unmarked.
  mark_volumes(volumes, document_number(text));
  BuiltVolumes built = build_volumes(volumes);
  if (built.problems.size() == 1) {
    // One problem is the one line that says why (an empty file: "the book has no chapters").
    out.error = problem_lines(path, built.problems);
    out.error.pop_back();
    return out;
  }
  if (!built.problems.empty()) {
    out.said = problem_lines(path, built.problems);
    out.error = (path == "-" ? std::string("standard input") : path) + ": not made into a book, for the problems above";
    return out;
  }
  out.said = problem_lines(path, warnings_in_order(source), "warning: ");
  for (Bytes& image : built.images) out.volumes.emplace_back(std::move(image));
  size_t chapters = 0;
  for (const BookImage& volume : out.volumes) chapters += volume.word(Field::chapter_count);
  out.contents_first = reading.value.kind != SourceKind::plain && !start_view_given(source) && chapters > 1;
  return out;
}

}  // namespace quire
