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
#include "support/book_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  quire::MarkdownOptions whole_read;
  whole_read.stretch_bytes = std::numeric_limits<size_t>::max();
  const std::vector<std::string> whole = quire::testing::book_source_lines(quire::parse_markdown_source(source, whole_read));
  for (size_t bytes : {size_t{1}, size_t{64}}) {
    quire::MarkdownOptions stretched;
    stretched.stretch_bytes = bytes;
    if (quire::testing::book_source_lines(quire::parse_markdown_source(source, stretched)) != whole) __builtin_trap();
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
