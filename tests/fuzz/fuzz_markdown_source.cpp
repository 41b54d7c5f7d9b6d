// Any bytes as a Markdown book source: problems are reported, or the book built from it
// is one the loader accepts; the book read in stretches is the book read whole; and a
// chapter plan foreseen for sure is the plan cmark's tree makes.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "bind/images/book_builder.h"
#include "bind/documents/markdown_chapters.h"
#include "bind/documents/markdown_source.h"
#include "bind/documents/markdown_stretches.h"
#include "bind/documents/table_bounds.h"
#include "host/book_loader.h"

namespace {

bool same_problems(const std::vector<quire::SourceProblem>& a, const std::vector<quire::SourceProblem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k].line != b[k].line || a[k].message != b[k].message || a[k].column != b[k].column) return false;
  return true;
}

bool same_book(const quire::BookSource& a, const quire::BookSource& b) {
  if (a.settings.size() != b.settings.size() || a.chapters.size() != b.chapters.size()) return false;
  for (size_t k = 0; k < a.settings.size(); ++k)
    if (a.settings[k].field != b.settings[k].field || a.settings[k].value != b.settings[k].value ||
        a.settings[k].line != b.settings[k].line)
      return false;
  for (size_t c = 0; c < a.chapters.size(); ++c) {
    const quire::SourceChapter &x = a.chapters[c], &y = b.chapters[c];
    if (x.subject != y.subject || x.line != y.line || x.lines.copies() != y.lines.copies()) return false;
    for (size_t l = 0; l < x.lines.size(); ++l)
      if (x.lines.source_line(l) != y.lines.source_line(l)) return false;
  }
  return same_problems(a.problems, b.problems) && same_problems(a.warnings, b.warnings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  quire::MarkdownOptions whole_read;
  whole_read.stretch_bytes = std::numeric_limits<size_t>::max();
  const quire::BookSource whole = quire::parse_markdown_source(source, whole_read);
  for (size_t bytes : {size_t{1}, size_t{64}}) {
    quire::MarkdownOptions stretched;
    stretched.stretch_bytes = bytes;
    if (!same_book(whole, quire::parse_markdown_source(source, stretched))) __builtin_trap();
  }
  const quire::BoundedMarkdown bounded = quire::bound_tables(source);
  if (const quire::ForeseenPlan foreseen = quire::foreseen_plan(bounded.text(), 0); foreseen.sure) {
    const quire::MarkdownTree tree = quire::parse_markdown(bounded.text(), false);
    if (!(quire::plan_chapters(tree.get(), bounded.text(), 0) == foreseen.plan)) __builtin_trap();
  }
  quire::BuiltBook built = quire::build_book(quire::parse_markdown_source(source));
  if (!built.problems.empty()) return 0;
  if (!quire::load_book_bytes(built.image).error.empty()) __builtin_trap();
  return 0;
}
