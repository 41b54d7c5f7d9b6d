// How far the reading of a document has come: steps within steps share their step's
// part, the figure only grows, and the whole road from a document's bytes to its volumes
// reports as it goes, for a text and for Markdown alike.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "bind/documents/document_book.h"
#include "bind/documents/reading_progress.h"

namespace quire {
namespace {

TEST(ReadingProgress, StepsShareTheirStepsPartAndTheFigureOnlyGrows) {
  ReadingPercent percent{0};
  std::vector<unsigned> seen;
  {
    const WatchedReading watched(percent, [&] { seen.push_back(percent.load()); });
    {
      const ReadingStep first(0, 40);
      reading_advanced(1, 2);  // half of 0-40
      EXPECT_EQ(percent.load(), 20u);
    }
    EXPECT_EQ(percent.load(), 40u);  // a step ended is done
    {
      const ReadingStep second(40, 100);
      const ReadingStep inner(50, 100);  // 70-100 of the whole
      reading_advanced(1, 3);
      EXPECT_EQ(percent.load(), 80u);
      reading_advanced(0, 3);  // a report behind the figure leaves it
      EXPECT_EQ(percent.load(), 80u);
    }
  }
  EXPECT_EQ(percent.load(), 100u);
  EXPECT_EQ(seen, (std::vector<unsigned>{20, 40, 70, 80, 100}));
  // Nobody watches this thread's reading now: nothing is reported.
  ReadingPercent untouched{0};
  reading_advanced(1, 1);
  EXPECT_EQ(untouched.load(), 0u);
}

TEST(ReadingProgress, TheRoadReportsAsItReadsTextAndMarkdown) {
  std::string text, markdown;
  for (int s = 1; text.size() < (size_t{3} << 20); ++s) {
    const std::string heading = "Section " + std::to_string(s);
    text += heading + "\n" + std::string(heading.size(), '=') + "\n\n";
    markdown += "## " + heading + "\n\n";
    for (int p = 0; p < 10; ++p) {
      const std::string paragraph = "A paragraph of words enough to fill more than one row of the screen, in section " +
                                    std::to_string(s) + ".\n\n";
      text += paragraph;
      markdown += paragraph;
    }
  }
  for (const auto& [name, document] : {std::pair<std::string, std::string>{"long.txt", text}, {"long.md", markdown}}) {
    SCOPED_TRACE(name);
    ReadingPercent percent{0};
    std::vector<unsigned> seen;
    DocumentBook book;
    {
      const WatchedReading watched(percent, [&] { seen.push_back(percent.load()); });
      book = document_book(document, {}, name, name);
    }
    ASSERT_EQ(book.fault, DocumentFault::none) << book.error;
    EXPECT_GT(book.volumes.size(), 1u);
    EXPECT_EQ(percent.load(), 100u);
    // Many steps on the way, while the text is read and while its book is made.
    EXPECT_GT(seen.size(), 20u);
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](unsigned p) { return p > 10 && p < 80; }), 10);
  }
}

}  // namespace
}  // namespace quire
