// A book source as lines of text, everything a reader of it depends on: its settings, each
// chapter's subject and line, every stored line with its source line, and what was said
// of it with lines and columns. Two readings that must make the same book compare these.
#pragma once

#include <string>
#include <vector>

#include "bind/documents/book_source.h"

namespace quire::testing {

inline std::vector<std::string> book_source_lines(const BookSource& book) {
  const auto text = [](const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
  const auto said = [](const char* what, const SourceProblem& p) {
    return std::string(what) + " " + p.message + " @" + std::to_string(p.line) + ":" + std::to_string(p.column);
  };
  std::vector<std::string> out;
  for (const Setting& s : book.settings)
    out.push_back("setting " + std::to_string(static_cast<int>(s.field)) + " " + text(s.value) + " @" + std::to_string(s.line));
  for (const SourceChapter& ch : book.chapters) {
    out.push_back("chapter " + text(ch.subject) + " @" + std::to_string(ch.line));
    const std::vector<Bytes> lines = ch.lines.copies();
    for (size_t k = 0; k < lines.size(); ++k)
      out.push_back("  " + text(lines[k]) + " @" + std::to_string(ch.lines.source_line(k)));
  }
  for (const SourceProblem& p : book.problems) out.push_back(said("problem", p));
  for (const SourceProblem& p : book.warnings) out.push_back(said("warning", p));
  return out;
}

}  // namespace quire::testing
