// The place a reader had in a document's beginning, found again in the whole book when
// the whole divides the same text into other chapters: by the lines the reader saw, the
// nearest chapter that holds them, else by the chapter's number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quire/document_book.h"
#include "quire/place_in_whole.h"
#include "quire/volume_shelf.h"

namespace quire {
namespace {

std::vector<BookImage> book_of(const std::string& markdown) {
  DocumentInMemory doc = document_in_memory(markdown, "doc.md", "doc.md", {});
  EXPECT_EQ(doc.error, "");
  return std::move(doc.volumes);
}

// A paragraph of its own words, longer than the lines the place is found by.
std::string paragraph(const std::string& word) {
  return "The paragraph about " + word + " says what it says of " + word + ", in words of its own.\n\n";
}

// The line of chapter `chapter` (from 0) that holds `text`.
unsigned line_holding(const ProgramImage& image, unsigned chapter, const std::string& text) {
  const ChapterEntry entry = image.find_chapter(chapter);
  size_t at = entry.start;
  for (unsigned k = 0; k < entry.lines; ++k) {
    const std::string line(reinterpret_cast<const char*>(image.bytes().data() + at));
    if (line.find(text) != std::string::npos) return k;
    at += line.size() + 1;
  }
  ADD_FAILURE() << text << " is in no line of chapter " << chapter;
  return 0;
}

TEST(PlaceInWhole, TheLinesTheReaderSawAreFoundInTheNearestChapterThatHoldsThem) {
  std::vector<BookImage> beginning =
      book_of("## First\n\n" + paragraph("apples") + paragraph("pears") + "## Second\n\n" + paragraph("plums") +
              paragraph("cherries") + "## Third\n\n" + paragraph("apples"));
  const std::vector<BookImage> whole =
      book_of("## One\n\n" + paragraph("apples") + paragraph("pears") + paragraph("plums") + paragraph("cherries") +
              "## Two\n\n" + paragraph("figs") + "## Three\n\n" + paragraph("apples") + "## Four\n\n" +
              paragraph("quinces") + "## Five\n\n" + paragraph("dates"));
  const auto cherries = static_cast<uint16_t>(line_holding(beginning[0], 1, "cherries"));
  VolumeShelf shelf(beginning);
  struct Case {
    const char* what;
    ReadingPlace place;  // in the beginning
    unsigned chapter;    // in the whole, from 1
    std::string top;     // the chapter view's top line holds this, if it is one
  } cases[] = {
      {"a chapter view, at a line another chapter holds", {0, true, 0, 2, cherries}, 1,
       "cherries"},
      {"the index, its chapter begun inside another", {0, false, 0, 2, 0}, 1, ""},
      {"lines two chapters hold: the nearer", {0, false, 0, 3, 0}, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadingPlace got = place_in_whole(shelf, c.place, whole, static_cast<unsigned>(whole.size()));
    EXPECT_EQ(got.volume, 0u);
    EXPECT_EQ(got.in_chapter_view, c.place.in_chapter_view);
    EXPECT_EQ(unsigned{got.index_top} + got.selection_row, c.chapter);
    EXPECT_GE(got.selection_row, 1u);
    EXPECT_LE(got.selection_row, c.place.selection_row);
    if (!c.top.empty()) {
      EXPECT_EQ(got.chapter_top, line_holding(whole[0], c.chapter - 1, c.top));
    }
  }
}

TEST(PlaceInWhole, LinesTheWholeLacksKeepTheChaptersNumber) {
  std::vector<BookImage> beginning =
      book_of("## First\n\n" + paragraph("apples") + "## Second\n\n" + paragraph("plums") + "## Third\n\n" +
              paragraph("kiwis"));
  const std::vector<BookImage> whole = book_of("## One\n\n" + paragraph("figs") + "## Two\n\n" + paragraph("dates") +
                                               "## Three\n\n" + paragraph("limes") + "## Four\n\n" + paragraph("nuts"));
  VolumeShelf shelf(beginning);
  const ReadingPlace got = place_in_whole(shelf, {0, true, 1, 2, 1}, whole, 1);
  EXPECT_EQ(unsigned{got.index_top} + got.selection_row, 3u);
  EXPECT_EQ(got.selection_row, 2u);
  EXPECT_TRUE(got.in_chapter_view);
  EXPECT_EQ(got.chapter_top, 1u);
}

}  // namespace
}  // namespace quire
