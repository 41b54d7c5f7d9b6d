#include "quire/document_book.h"

#include "bind/documents/document_book.h"

namespace quire {

namespace {

std::string without_last_newline(std::string lines) {
  if (!lines.empty() && lines.back() == '\n') lines.pop_back();
  return lines;
}

}  // namespace

DocumentInMemory document_in_memory(std::string_view text, const std::string& path, const std::string& name,
                                    const DocumentChoices& choices) {
  DocumentInMemory out;
  DocumentBook book = document_book(std::string(text), choices, path, name);
  switch (book.fault) {
    case DocumentFault::none: break;
    case DocumentFault::problems: return out.error = without_last_newline(problem_lines(path, book.problems)), out;
    case DocumentFault::layout:
      // One problem is the one line that says why (an empty file: "the book has no chapters").
      if (book.problems.size() == 1) return out.error = without_last_newline(problem_lines(path, book.problems)), out;
      out.said = problem_lines(path, book.problems);
      out.error = (path == "-" ? std::string("standard input") : path) + ": not made into a book, for the problems above";
      return out;
    default: return out.error = book.error, out;
  }
  out.said = problem_lines(path, book.warnings, "warning: ");
  size_t chapters = 0;
  for (Bytes& image : book.volumes) {
    out.volumes.emplace_back(std::move(image));
    chapters += out.volumes.back().word(Field::chapter_count);
  }
  out.contents_first = book.kind != SourceKind::plain && !book.start_view_given && chapters > 1;
  return out;
}

}  // namespace quire
