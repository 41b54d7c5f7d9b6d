// An HTML document made into a book: headings as chapters, text filled, lists, tables,
// code and links as the Markdown builder makes them, and nothing of the markup on any
// row.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "bind/documents/html_markdown.h"
#include "bind/documents/source_kind.h"
#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::run_program;
using testing::shell_quote;

using testing::subjects_of;

// The book's text as `quire-bind export --as text` writes it, or the errors that stopped it.
std::string exported_text(const testing::ScratchDir& dir, const std::string& source) {
  // The book goes in the scratch directory. run_program takes one command line, so each path goes
  // through shell_quote.
  const std::string book = dir / "book.img";
  testing::ProgramResult built = run_program(shell_quote(testing::bind_tool()) + " build " + shell_quote(source) +
                                             " -o " + shell_quote(book));
  // A failed build comes back as text, so a caller's search for expected words fails and prints
  // the error with it.
  if (built.status != 0) return "build failed: " + built.err;
  return run_program(shell_quote(testing::bind_tool()) + " export " + shell_quote(book) + " --as text").out;
}

// Rows that show markup: a tag's opening, an entity, a Markdown escape.
std::vector<std::string> rows_with_markup(const std::string& text) {
  // A tag name must be followed by a blank, ">" or the end of the row, so a tag cut off at the
  // row's end still counts. "a < b" and "Fish & chips" do not match, since a letter must follow
  // the "<" at once and an entity needs its name right after "&".
  static const std::regex markup(R"(<[!/]?[a-zA-Z][a-zA-Z0-9]*([ >]|$)|&[a-zA-Z#][a-zA-Z0-9]*;|\\[[:punct:]])");
  std::vector<std::string> rows;
  std::istringstream lines(text);
  for (std::string row; std::getline(lines, row);)
    if (std::regex_search(row, markup)) rows.push_back(row);
  return rows;
}

constexpr const char* page =
    "<!DOCTYPE html>\n"
    "<html><head><title>My  Page</title>\n"
    "<style>p { color: red }</style><script>alert('no')</script></head>\n"
    "<body>\n"
    "<h1>First</h1>\n"
    "<p>Fish &amp; chips at the caf&eacute;, <b>bold</b> and <i>slanted</i>,\n"
    "   a <a href=\"https://example.org/fish\">link out</a>, a <a href=\"#second\">link in</a>\n"
    "   and <img src=\"x.png\" alt=\"a picture\"><br>after a break.</p>\n"
    "<div hidden>secret one</div><p style=\"display: none\">secret two</p>\n"
    "<ul><li>one</li><li>two<ol><li>two.one</li></ol></li></ul>\n"
    "<table><tr><th>Name</th><th>Size</th></tr><tr><td>a|b</td><td>1</td></tr></table>\n"
    "<pre>keep    its\n  spacing &lt;tag&gt;</pre>\n"
    "<h1 id=\"second\">Second</h1>\n"
    "<p>\xE2\x88\x80 stands on line 15.</p>\n"
    "</body></html>\n";

TEST(HtmlSource, MakesAPageIntoABookAsMarkdownWould) {
  testing::ScratchDir dir;
  const std::string path = dir / "page.html";
  testing::write_file(path, page);
  // Read in-process first, because subjects, line numbers and warnings can be checked on the
  // BookSource but not in the exported text.
  BookSource book = read_book_source(SourceKind::html, page, path, {});
  ASSERT_TRUE(book.problems.empty()) << book.problems[0].message;
  EXPECT_EQ(subjects_of(book), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(book.chapters[1].line, 14);  // the lines of the HTML, not of the Markdown made of it
  ASSERT_FALSE(book.warnings.empty());
  // U+2200 is not in code page 437. It gives a warning and not a problem, so the book is still
  // made, and the warning names the line of the HTML.
  EXPECT_NE(book.warnings.back().message.find("page.html:15"), std::string::npos) << book.warnings.back().message;

  const std::string text = exported_text(dir, path);
  // The title's two blanks become one. The outside link gets a number and its address in a note,
  // while the link to "#second" keeps only its words. The image is replaced by its alt text, and
  // the newlines inside the long string are where rows end: one from filling, one from the br.
  for (const char* shown : {"My Page", "Fish & chips at the caf\u00E9, bold and slanted, a link out[1], a link in and a\n picture\n after a break.", "[1] https://example.org/fish", "- one", "- two",
                            "1. two.one", "\u2502 a|b  \u2502 1    \u2502", "keep    its\n", "  spacing <tag>"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  // One word for each thing dropped: the style sheet, the script, both ways of hiding an element,
  // the image's file name and the target of the inner link.
  for (const char* left_out : {"color", "alert", "secret", "x.png", "#second"})
    EXPECT_EQ(text.find(left_out), std::string::npos) << left_out;
  // The one row allowed to look like markup is the pre's "&lt;tag&gt;", which the reader must see
  // as "<tag>". Comparing the whole list shows that no other row matches.
  EXPECT_EQ(rows_with_markup(text), std::vector<std::string>{"       spacing <tag>"});
}

TEST(HtmlSource, KnownByNameOrByContent) {
  struct Case {
    const char* path;
    const char* text;
    SourceKind kind;
  };
  // The name is matched whatever its case, and is enough even with empty text. Otherwise the
  // content decides, past a byte order mark, blanks, an XML declaration or a comment. A lone "<b>"
  // does not make notes.txt a page, and notes.md stays Markdown although it starts with "<html>".
  for (const Case& c : std::initializer_list<Case>{
           {"a.html", "plain words", SourceKind::html},
           {"a.HTM", "", SourceKind::html},
           {"a.xhtml", "", SourceKind::html},
           {"page", "\xEF\xBB\xBF  <!doctype HTML>\n<p>x", SourceKind::html},
           {"-", "<?xml version=\"1.0\"?>\n<!-- made -->\n<html xmlns=\"x\">", SourceKind::html},
           {"notes.txt", "<html>\n", SourceKind::html},
           {"notes.txt", "<b>not a page</b>", SourceKind::text},
           {"notes.md", "<html>\n", SourceKind::markdown},
       })
    EXPECT_EQ(source_kind_of(c.path, c.text).kind, c.kind) << c.path << ": " << c.text;
  EXPECT_EQ(source_kind_named("html"), SourceKind::html);
}

TEST(HtmlSource, DeepNestingIsReadToItsBoundAndRefusedPastIt) {
  std::string deep = "<html><body>\n";
  // Each pass opens two elements and closes none, so an even deepest_html gives exactly that many,
  // besides html and body.
  for (int k = 0; k < deepest_html / 2; ++k) deep += "<div><span>";
  BookSource book = read_book_source(SourceKind::html, deep + "the bottom", "deep.html", {});
  ASSERT_EQ(book.chapters.size(), 1u);
  const std::string lines(book.chapters[0].lines.back().begin(), book.chapters[0].lines.back().end());
  EXPECT_NE(lines.find("the bottom"), std::string::npos);

  book = read_book_source(SourceKind::html, deep + "\n<div><p>too deep", "deep.html", {});
  ASSERT_EQ(book.problems.size(), 1u);
  EXPECT_EQ(book.problems[0].line, 3);
  EXPECT_TRUE(book.chapters.empty());
}

// A page of Debian's own documentation, made by DocBook with its tags broken across lines.
TEST(HtmlSource, ReadsADebianDocument) {
  const std::string path = "/usr/share/doc/base-passwd/users-and-groups.html";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  testing::ScratchDir dir;
  const std::string text = exported_text(dir, path);
  EXPECT_EQ(rows_with_markup(text), std::vector<std::string>{});
  // The check for markup alone could also pass on the text of a failed build; finding the
  // document's title shows that there is a book.
  EXPECT_NE(text.find("Users and Groups in the Debian System"), std::string::npos);
  std::string html = testing::read_file(path);
  BookSource book = read_book_source(SourceKind::html, html, path, {});
  const std::vector<std::string> subjects = subjects_of(book);
  EXPECT_NE(std::find(subjects.begin(), subjects.end(), "Chapter 1. Introduction"), subjects.end());
  EXPECT_NE(std::find(subjects.begin(), subjects.end(), "Chapter 2. Users and Groups"), subjects.end());
}

}  // namespace
}  // namespace quire
