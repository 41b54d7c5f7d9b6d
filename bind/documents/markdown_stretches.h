// A long Markdown document read by cmark a stretch of whole top-level blocks at a time,
// so that cmark's tree, many times the size of the text, is never of the whole at once.
// A block's form depends only on the lines before it back to the last top-level block
// that began, and on the link references the whole defines: a document without any
// reads in stretches as it reads whole.
#pragma once

#include <cmark-gfm.h>

#include <cstddef>
#include <memory>
#include <string_view>

namespace quire {

struct MarkdownTreeFree {
  void operator()(cmark_node* n) const { cmark_node_free(n); }
};
using MarkdownTree = std::unique_ptr<cmark_node, MarkdownTreeFree>;

// cmark's tree of `markdown`, read with the extensions a Markdown book has (tables,
// strikethrough, task lists, addresses as links). With `report`, the parse says how far
// it has come.
MarkdownTree parse_markdown(std::string_view markdown, bool report);

// Whether each stretch of `markdown` reads alone as it reads in the whole: it defines no
// link reference (a link may use a definition anywhere in the document) and holds no
// quire settings (they hold for the whole book).
bool reads_in_stretches(std::string_view markdown);

class MarkdownStretches {
 public:
  // Stretches of about `bytes` each. The heading at document line `keep_line` (the
  // book's title, which looks at the block after it) never ends a stretch.
  MarkdownStretches(std::string_view markdown, size_t bytes, int keep_line);

  // The next stretch's tree, its line 1 the document's `first_line`; none at the end.
  MarkdownTree next(int& first_line);
  // The text of the stretch `next` gave last.
  std::string_view last_text() const { return text_.substr(last_, at_ - last_); }

 private:
  size_t line_start(size_t from, int line) const;

  std::string_view text_;
  size_t bytes_;
  int keep_line_;
  size_t last_ = 0;  // where the last stretch began
  size_t at_ = 0;    // where the next stretch begins
  int line_ = 1;     // and its line in the document
};

}  // namespace quire
