// The book as a web page: its index, its chapters and its cells' colours.
#include <gtest/gtest.h>

#include "bind/images/book_builder.h"
#include "bind/exports/html_export.h"
#include "bind/documents/plain_source.h"
#include "support/bind_support.h"
#include "support/coloured_book.h"

namespace quire {
namespace {

BookImage built() {
  BuiltBook book = build_book(parse_plain_source(testing::coloured_book));
  EXPECT_TRUE(book.problems.empty());
  return BookImage(book.image);
}

TEST(HtmlExport, IndexLinksEveryChapterAndCellsKeepTheirColours) {
  std::string html = book_html(built());
  EXPECT_NE(html.find("<title> Web &lt;Book&gt; </title>"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"#chapter-1\">Colours &amp; more</a>"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"#chapter-2\">Second</a>"), std::string::npos);
  EXPECT_NE(html.find("<section id=\"chapter-2\">"), std::string::npos);
  EXPECT_NE(html.find(".a17{color:#AAAAAA;background:#0000AA}"), std::string::npos);
  EXPECT_NE(html.find(".a30{color:#000000;background:#00AAAA}"), std::string::npos);
  EXPECT_NE(html.find(".a4E{color:#FFFF55;background:#AA0000}"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"a30\"> A HEADING IN CYAN </span>"), std::string::npos);
  EXPECT_NE(html.find("\u2591\u2592\u2593 x &lt; y"), std::string::npos);
  // Every row is the text width: the empty line is 78 blanks in colour #1.
  EXPECT_NE(html.find("<span class=\"a17\">" + std::string(78, ' ') + "</span>\n"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos);  // nothing outside the page
}

}  // namespace
}  // namespace quire
