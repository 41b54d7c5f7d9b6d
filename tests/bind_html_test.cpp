// The book as a web page: its structure, and what a real browser shows of it.
#include <gtest/gtest.h>

#include <map>

#include "bind/images/book_builder.h"
#include "bind/exports/html_export.h"
#include "bind/documents/plain_source.h"
#include "support/bind_support.h"
#include "support/png_pixels.h"

namespace quire {
namespace {

// Colour #1 (the text) grey on blue, #4 (the heading) black on cyan, #5 white on red.
const std::string coloured_book =
    "@title  Web <Book> \n"
    "@colours 1E 17 1E 17 30 4F 1E 1F 70 74\n"
    "@chapter Colours & more\n"
    "          #4 A HEADING IN CYAN #1\n"
    "\n"
    "Text on blue, #5 white on red #1 and ~E4 yellow on red.\n"
    "@chapter Second\n"
    "\u2591\u2592\u2593 x < y\n";

// EXPECT and not ASSERT, since gtest's fatal assertions need a function that returns void.
BookImage built() {
  BuiltBook book = build_book(parse_plain_source(coloured_book));
  EXPECT_TRUE(book.problems.empty());
  return BookImage(book.image);
}

TEST(HtmlExport, IndexLinksEveryChapterAndCellsKeepTheirColours) {
  std::string html = book_html(built());
  EXPECT_NE(html.find("<title> Web &lt;Book&gt; </title>"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"#chapter-1\">Colours &amp; more</a>"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"#chapter-2\">Second</a>"), std::string::npos);
  EXPECT_NE(html.find("<section id=\"chapter-2\">"), std::string::npos);
  // The class is the attribute byte in hex, background digit first: 17 is grey (7) on blue (1).
  // Counting @colours from 0, #1 is 17 and #4 is 30.
  EXPECT_NE(html.find(".a17{color:#AAAAAA;background:#0000AA}"), std::string::npos);
  EXPECT_NE(html.find(".a30{color:#000000;background:#00AAAA}"), std::string::npos);
  // The source's ~E4 puts the foreground first, so yellow on red becomes the class a4E.
  EXPECT_NE(html.find(".a4E{color:#FFFF55;background:#AA0000}"), std::string::npos);
  // The blanks between the colour codes and the words are cells of the heading too, and keep its
  // cyan background.
  EXPECT_NE(html.find("<span class=\"a30\"> A HEADING IN CYAN </span>"), std::string::npos);
  EXPECT_NE(html.find("\u2591\u2592\u2593 x &lt; y"), std::string::npos);
  // Every row is the text width: the empty line is 78 blanks in colour #1.
  EXPECT_NE(html.find("<span class=\"a17\">" + std::string(78, ' ') + "</span>\n"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos);  // nothing outside the page
}

// The first of these names that is installed, or an empty string, on which the caller skips its
// test.
std::string browser() {
  for (std::string name : {"chromium", "chromium-browser", "google-chrome"})
    if (testing::have_program(name)) return name;
  return {};
}

TEST(HtmlExport, BrowserShowsTheBooksColours) {
  const std::string chromium = browser();
  if (chromium.empty()) GTEST_SKIP() << "no chromium to look at the page";
  testing::ScratchDir dir;
  testing::write_file(dir / "book.qbook", coloured_book);
  testing::ProgramResult r = testing::run_program(testing::bind_tool() + " build " + (dir / "book.qbook") + " -o " + (dir / "book.img"));
  ASSERT_EQ(r.status, 0) << r.err;
  r = testing::run_program(testing::bind_tool() + " export " + (dir / "book.img") + " --as html -o " + (dir / "book.html"));
  ASSERT_EQ(r.status, 0) << r.err;
  // HOME and the profile lie in the scratch directory, which keeps the run away from the user's
  // own browser settings. The timeout ends a browser that hangs. A scale factor of 1 makes the
  // 900-wide window a 900-pixel image, as the width check expects, and hidden scrollbars add no
  // colours of their own.
  r = testing::run_program("HOME=" + dir.str() + " timeout 120 " + chromium +
                       " --headless --no-sandbox --disable-gpu --hide-scrollbars --force-device-scale-factor=1"
                       " --user-data-dir=" + (dir / "profile") + " --window-size=900,500 --screenshot=" +
                       (dir / "shot.png") + " file://" + (dir / "book.html"));
  std::optional<testing::Pixels> shot = testing::decode_png(testing::read_file(dir / "shot.png"));
  // Skips only when the browser failed and left no readable picture. An exit status of 0 without
  // one fails at the next line, and a good picture is judged whatever the status.
  if (!shot && r.status != 0) GTEST_SKIP() << "chromium cannot run here: " << r.err;
  ASSERT_TRUE(shot) << "the screenshot is no PNG this test can read";
  EXPECT_EQ(shot->width, 900u);
  std::map<std::array<uint8_t, 3>, size_t> seen;
  for (const auto& px : shot->rgb) ++seen[px];
  // A colour that is not in the picture counts as 0, because the map's operator[] adds it with
  // that value.
  auto count = [&](uint8_t r, uint8_t g, uint8_t b) { return seen[std::array<uint8_t, 3>{r, g, b}]; };
  // Large areas of the PC's blue, cyan and red backgrounds, and the page's black.
  EXPECT_GT(count(0x00, 0x00, 0xAA), 5000u);
  // Only exact matches count, so smoothed glyph edges add nothing. The picture has 900 x 500 =
  // 450,000 pixels, so 500 is about 0.1% of it and 5000 about 1%: enough to show an area was
  // painted without depending on the font's size.
  EXPECT_GT(count(0x00, 0xAA, 0xAA), 500u);
  EXPECT_GT(count(0xAA, 0x00, 0x00), 500u);
  EXPECT_GT(count(0x00, 0x00, 0x00), 5000u);
}

}  // namespace
}  // namespace quire
