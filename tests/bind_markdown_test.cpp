// A book written in Markdown: chapters from level-1 headings, filled paragraphs, bright
// emphasis, code as written, indented lists and quotes.
#include <gtest/gtest.h>

#include "bind/book_builder.h"
#include "bind/markdown_source.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;

std::vector<std::string> lines_of(const SourceChapter& ch) {
  std::vector<std::string> out;
  for (const Bytes& line : ch.lines) out.emplace_back(line.begin(), line.end());
  return out;
}

TEST(MarkdownSource, MapsAFixture) {
  const std::string fixture =
      "<!-- quire\n"
      "@title  Fixture \n"
      "@confirm_quit 1\n"
      "-->\n"
      "\n"
      "# First chapter\n"
      "\n"
      "A paragraph with *bright words* that runs long enough to be filled across more\n"
      "than one line of the text width, so that the filler has to break it.\n"
      "\n"
      "\u201CQuotes\u201D \u2014 dashes\u2026 C# ~1E and \u03C0.\n"
      "\n"
      "- one\n"
      "- two\n"
      "\n"
      "> quoted\n"
      "\n"
      "```\n"
      "code    stays\n"
      "```\n"
      "\n"
      "# Second\n"
      "\n"
      "1. first\n";
  BookSource book = parse_markdown_source(fixture);
  ASSERT_TRUE(book.problems.empty()) << book.problems[0].message;
  ASSERT_EQ(book.chapters.size(), 2u);
  EXPECT_EQ(book.chapters[0].subject, bytes_of("First chapter"));
  std::vector<std::string> got = lines_of(book.chapters[0]);
  ASSERT_GE(got.size(), 6u);
  EXPECT_EQ(got[0], "\xE0\x51#4First chapter#1");  // 33 blanks: (79 - 13) / 2
  EXPECT_EQ(got[1], "");
  // 76 visible cells: as many words as stay below 78.
  EXPECT_EQ(got[2], "A paragraph with #Bbright words#1 that runs long enough to be filled across more");
  EXPECT_EQ(got[3], "than one line of the text width, so that the filler has to break it.");
  EXPECT_EQ(got[4], "");
  EXPECT_EQ(got[5], "\"Quotes\" -- dashes... C## #~1E and #\xE3.");
  const std::vector<std::string> rest(got.begin() + 6, got.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"", "  - one", "  - two", "", "\xE4quoted", "", "code\xE4stays"}));
  EXPECT_EQ(lines_of(book.chapters[1]),
            (std::vector<std::string>{"\xE0\x54#4Second#1", "", "  1. first"}));
  // Source lines travel with the stored lines, for the problems reported later.
  EXPECT_EQ(book.chapters[0].line, 6);
  EXPECT_EQ(book.chapters[0].line_at.back(), 19);

  BuiltBook built = build_book(book);
  ASSERT_TRUE(built.problems.empty()) << built.problems[0].message;
  ProgramImage image(built.image);
  EXPECT_EQ(image.byte(Field::confirm_quit), 1);
  EXPECT_EQ(image.word(Field::chapter_count), 2);
}

TEST(MarkdownSource, FilledLinesStayBelowTheTextWidth) {
  std::string words;
  for (int k = 0; k < 200; ++k) words += "word" + std::to_string(k % 13) + (k % 7 ? " " : " *bright* ");
  BookSource book = parse_markdown_source("# Long\n\n" + words + "\n\n- " + words + "\n");
  BuiltBook built = build_book(book);
  EXPECT_TRUE(built.problems.empty()) << built.problems[0].message;
}

// A list item whose first block takes no marker (raw HTML) must not hand its marker to
// the paragraph after the list: the paragraph starts at the margin, as written. (Found
// by fuzzing: the marker was subtracted from an indent of 0.)
TEST(MarkdownSource, UnusedListMarkerStaysWithItsItem) {
  BookSource book = parse_markdown_source("# A\n\n- <!-- note -->\n\nafter the list\n");
  ASSERT_EQ(book.chapters.size(), 1u);
  std::vector<std::string> lines = lines_of(book.chapters[0]);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "after the list");
  EXPECT_TRUE(build_book(book).problems.empty());
}

TEST(MarkdownSource, ReportsWhatItCannotStore) {
  BookSource book = parse_markdown_source("Before.\n\n# One\n\nA \u20AC sign.\n\n<div>html</div>\n");
  BuiltBook built = build_book(book);
  ASSERT_EQ(built.problems.size(), 3u);
  EXPECT_EQ(built.problems[0].line, 1);
  EXPECT_NE(built.problems[0].message.find("before the first chapter heading"), std::string::npos);
  EXPECT_EQ(built.problems[1].line, 5);
  EXPECT_EQ(built.problems[1].message, "the character U+20AC has no form in code page 437");
  EXPECT_EQ(built.problems[2].line, 7);
}

}  // namespace
}  // namespace quire
