// A long Markdown document read by cmark a stretch at a time makes the book the whole
// document makes, wherever the stretches end: on documents made to end them badly, and
// on the Markdown documents this machine has.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>

#include "bind/documents/markdown_chapters.h"
#include "bind/documents/markdown_source.h"
#include "bind/documents/markdown_stretches.h"
#include "bind/documents/table_bounds.h"
#include "support/book_lines.h"
#include "support/run_program.h"

namespace quire {
namespace {

std::string first_difference(const BookSource& whole, const BookSource& stretched) {
  const std::vector<std::string> a = testing::book_source_lines(whole), b = testing::book_source_lines(stretched);
  for (size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
    const std::string x = k < a.size() ? a[k] : "(nothing)", y = k < b.size() ? b[k] : "(nothing)";
    if (x != y) return "line " + std::to_string(k) + ": whole \"" + x + "\", in stretches \"" + y + "\"";
  }
  return "";
}

// A plan foreseen from the headings as written, where it is sure, is the plan cmark's
// tree of the whole document makes.
void expect_sure_plan_is_cmarks(const std::string& markdown) {
  const BoundedMarkdown bounded = bound_tables(markdown);
  const ForeseenPlan foreseen = foreseen_plan(bounded.text(), 0);
  if (!foreseen.sure) return;
  const MarkdownTree tree = parse_markdown(bounded.text(), false);
  const ChapterPlan planned = plan_chapters(tree.get(), bounded.text(), 0);
  EXPECT_TRUE(foreseen.plan == planned) << "foreseen level " << foreseen.plan.level << " title at "
                                        << foreseen.plan.only_top_line << ", cmark's " << planned.level << " and "
                                        << planned.only_top_line;
}

// `markdown` read whole and in stretches of each size.
void expect_same_book(const std::string& markdown, const std::string& name) {
  expect_sure_plan_is_cmarks(markdown);
  MarkdownOptions whole_read;
  whole_read.name = name;
  whole_read.stretch_bytes = std::numeric_limits<size_t>::max();
  const BookSource whole = parse_markdown_source(markdown, whole_read);
  for (size_t bytes : {size_t{1}, size_t{97}, size_t{1000}, size_t{8192}}) {
    if (bytes >= markdown.size()) continue;
    MarkdownOptions stretched = whole_read;
    stretched.stretch_bytes = bytes;
    EXPECT_EQ(first_difference(whole, parse_markdown_source(markdown, stretched)), "") << name << ", stretches of " << bytes;
  }
}

std::string repeated(const std::string& part, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += part;
  return out;
}

TEST(MarkdownStretches, ABookReadInStretchesIsTheWholeDocumentsBook) {
  const struct {
    const char* name;
    std::string markdown;
  } cases[] = {
      {"a title over its chapters", "# The title\n\n" + repeated("## A chapter\n\nIts text, *bright* and `code`.\n\n", 60)},
      {"a title alone before a chapter", "Before.\n\n# Title\n## One\n\ntext\n\n" + repeated("## More\n\nwords\n\n", 40)},
      {"numbered releases", repeated("# 7.8.0\n\n## 7.8.1\n\nFixed.\n\n## 7.8.2\n\nFixed again.\n\n", 30)},
      {"nothing but headings", repeated("#\n", 400)},
      {"lists, loose and tight", repeated("- one\n- two\n\n  more of two\n- three\n\n1. a\n2. b\n\n\n3) c\n\ntext\n", 40)},
      {"quotes and lazy lines", repeated("> quoted\nlazy\n> > deeper\n\nafter\n", 50)},
      {"fenced code holding headings", repeated("```\n# not a heading\n\n## nor this\n```\n\n## A heading\n\n~~~~\n~~~\n# still code\n~~~~\n", 30)},
      {"indented code", repeated("    code line\n\n    more code\n\n# Heading\n\ntext\n", 40)},
      {"underlined headings", repeated("First line\nof a heading\n===\n\ntext\n\nSecond\n---\n\n---\n", 40)},
      {"tables after a paragraph", repeated("a paragraph\n| x | y |\n|---|---|\n| 1 | 2 |\n\n## T\n\n| a |\n|---|\n| b |\n", 40)},
      {"HTML blocks", repeated("<div>\n# inside html\n</div>\n\n<!-- a comment\n\n# still in it -->\n\n## H\n\ntext <b>bold</b>\n", 40)},
      {"a paragraph longer than a stretch", "# T\n\n" + repeated("word ", 3000) + "\n\n## After\n\nend\n"},
      {"carriage returns", repeated("# A\r\n\r\ntext\r\nmore\r\n\r\n## B\r\r\nlone returns\r\r", 60)},
      {"a mark of byte order", "\xEF\xBB\xBF# Begun so\n\n" + repeated("## Part\n\n\xEF\xBB\xBFtext\n\n", 50)},
      {"links and addresses", repeated("## Links\n\nSee [the site](https://example.org) and www.example.com, *spanning\nlines*.\n\n", 40)},
      {"references defined at the end", repeated("## R\n\nUse [this][one] and [that].\n\n", 40) + "[one]: https://one.example\n[that]: https://that.example\n"},
      {"fuzz", std::string("```<c:\0!-- q\x04\0\xe2" "e\n- \n   \0!-- s\x04\0\xe2" "e\n- >>.\n", 40)},
      {"characters with other forms", repeated("## \u00C9t\u00E9\n\n\u201Cquoted\u201D \u2014 \u20AC \u4E2D\n\n", 50)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same_book(c.markdown, "case.md");
  }
}

// A document whose plan is sure gives back its text as the stretches are read, and its
// book is the one the whole makes: the places of characters given other forms, found in
// the stretch that holds them, among them.
TEST(MarkdownStretches, TextGivenBackAsItIsReadMakesTheSameBook) {
  std::string markdown = "# A long document\n\n";
  for (int k = 1; markdown.size() < (size_t{3} << 20); ++k) {
    markdown += "## Part " + std::to_string(k) + "\n\nwords of the part, filled across the width of the text " +
                std::string(k % 40, 'w') + "\n\n";
    if (k % 997 == 0) markdown += "The sign \u20AC and \u4E2D\u6587 stand in it.\n\n";
  }
  ASSERT_TRUE(foreseen_plan(markdown, 0).sure);
  MarkdownOptions whole_read;
  whole_read.name = "long.md";
  whole_read.stretch_bytes = std::numeric_limits<size_t>::max();
  const BookSource whole = parse_markdown_source(markdown, whole_read);
  MarkdownOptions giving = whole_read;
  giving.stretch_bytes = 64 << 10;
  giving.give_back_read = true;
  std::string owned = markdown;  // given back as it is read, and never read again here
  const BookSource given = parse_markdown_source(owned, giving);
  EXPECT_EQ(first_difference(whole, given), "");
  ASSERT_FALSE(whole.warnings.empty());
  EXPECT_EQ(owned.substr(8192, 4096), std::string(4096, '\0')) << "nothing was given back";
}

// Every Markdown document under /usr/share/doc and the project's own, as the benchmarks
// read them, in stretches of a few kilobytes.
TEST(MarkdownStretches, RealDocumentsReadAsTheirWholeBooks) {
  size_t read = 0;
  for (const char* root : {"/usr/share/doc", QUIRE_SOURCE_DIR}) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, std::filesystem::directory_options::skip_permission_denied, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const std::filesystem::path& path = it->path();
      if (path.string().find("/build") != std::string::npos || path.extension() != ".md" || !it->is_regular_file()) continue;
      const std::string markdown = testing::read_file(path.string());
      if (markdown.size() < 2000 || !reads_in_stretches(markdown)) continue;
      SCOPED_TRACE(path.string());
      expect_same_book(markdown, path.filename().string());
      ++read;
    }
  }
  EXPECT_GT(read, 10u);
}

}  // namespace
}  // namespace quire
