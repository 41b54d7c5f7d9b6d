/*
 * Chains two conversions, HTML to Markdown and Markdown to book, then maps line numbers back. The
 * line table made by the first step is lent to the Markdown reader and used again by place_lines
 * once the book exists. A page nested too deep yields a book holding one problem and nothing else.
 */
#include "bind/documents/html_source.h"

#include "bind/documents/html_markdown.h"
#include "bind/documents/markdown_source.h"

namespace quire {

namespace {

int placed(int line, const std::vector<int>& lines) {
  return line > 0 && static_cast<size_t>(line) <= lines.size() ? lines[static_cast<size_t>(line) - 1] : 0;
}

}  // namespace

void place_lines(BookSource& book, const std::vector<int>& lines) {
  for (SourceChapter& ch : book.chapters) {
    ch.line = placed(ch.line, lines);
    ch.lines.renumber([&lines](int at) { return placed(at, lines); });
  }
  for (std::vector<SourceProblem>* said : {&book.warnings, &book.problems})
    for (SourceProblem& p : *said) {
      p.line = placed(p.line, lines);
      p.column = 0;  // a column of the Markdown, not of the document
    }
  for (Setting& s : book.settings) s.line = placed(s.line, lines);
}

BookSource parse_html_source(std::string_view html, MarkdownOptions options) {
  HtmlAsMarkdown markdown = html_as_markdown(html);
  if (markdown.too_deep_at > 0) {
    BookSource refused;
    refused.problems.push_back({markdown.too_deep_at, "the elements nest more than " + std::to_string(deepest_html) +
                                                          " deep here, deeper than quire reads"});
    return refused;
  }
  // A <title> with text wins over the title the caller passed in.
  if (markdown.title) options.title = markdown.title;
  options.source_lines = &markdown.lines;
  BookSource book = parse_markdown_source(markdown.markdown, options);
  place_lines(book, markdown.lines);
  return book;
}

}  // namespace quire
