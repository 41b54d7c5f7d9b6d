/*
 * Runs a document through bind's document_book and sorts the outcome into what the reader opens
 * and what quire says. A failure returns early with an error and no volumes; a success passes on
 * the images, any volumes still to be laid out, and the warnings, all of them or one line.
 */
#include "quire/document_book.h"

#include <algorithm>

#include "bind/documents/document_book.h"

namespace quire {

namespace {

std::string without_last_newline(std::string lines) {
  if (!lines.empty() && lines.back() == '\n') lines.pop_back();
  return lines;
}

// A reader is not the document's author: of the warnings, only the first about what the
// reader sees, in one line, and how to have the rest.
std::string reader_warning(const std::string& path, const std::vector<SourceProblem>& warnings) {
  const auto seen = std::find_if(warnings.begin(), warnings.end(), [](const SourceProblem& w) { return w.reader_sees; });
  if (seen == warnings.end()) return {};
  // The newline comes off so that the hint can join the line. The count takes in warnings the
  // reader does not see: one seen among five gives "all 5".
  std::string line = without_last_newline(problem_lines(path, {*seen}, "warning: "));
  if (warnings.size() > 1) line += " (--warnings gives all " + std::to_string(warnings.size()) + ")";
  return line + "\n";
}

}  // namespace

DocumentInMemory document_in_memory(std::string text, const std::string& path, const std::string& name,
                                    const DocumentChoices& choices, bool all_warnings, bool one_by_one,
                                    size_t beginning_only) {
  DocumentInMemory out;
  DocumentPlan plan;
  plan.one_by_one = one_by_one;
  plan.beginning_only = beginning_only;
  DocumentBook book = document_book(std::move(text), choices, path, name, plan);
  // A single volume is laid out at once, so the caller gets no builder for it; its layout problems
  // become a fault handled by the same switch below.
  if (book.fault == DocumentFault::none && book.unbuilt.size() == 1) {
    BuiltBook only = lay_out_volume(book.unbuilt.front());
    book.unbuilt.clear();
    if (only.problems.empty()) book.volumes.push_back(std::move(only.image));
    else book.fault = DocumentFault::layout, book.problems = std::move(only.problems);
  }
  switch (book.fault) {
    case DocumentFault::none: break;
    case DocumentFault::problems: return out.error = without_last_newline(problem_lines(path, book.problems)), out;
    case DocumentFault::layout:
      // One problem is the one line that says why (an empty file: "the book has no chapters").
      if (book.problems.size() == 1) return out.error = without_last_newline(problem_lines(path, book.problems)), out;
      // The list goes into said and the summary into error: main prints said first, which makes
      // "the problems above" true.
      out.said = problem_lines(path, book.problems);
      out.error = (path == "-" ? std::string("standard input") : path) + ": not made into a book, for the problems above";
      return out;
    default: return out.error = book.error, out;
  }
  out.said = all_warnings ? problem_lines(path, book.warnings, "warning: ") : reader_warning(path, book.warnings);
  for (Bytes& image : book.volumes) out.volumes.emplace_back(std::move(image));
  out.unbuilt = std::move(book.unbuilt);
  out.contents_first = book.contents_first;
  return out;
}

}  // namespace quire
