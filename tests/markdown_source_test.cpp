// A book written in Markdown: chapters from headings, filled paragraphs, bright
// emphasis, code as written in its own colour, indented lists and quotes, and what the
// builder says about what it had to change.
#include <gtest/gtest.h>

#include <algorithm>

#include "bind/images/book_builder.h"
#include "bind/documents/cp437_fallback.h"
#include "bind/documents/markdown_source.h"
#include "bind/documents/table_bounds.h"
#include "host/utf8.h"
#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;

std::vector<std::string> lines_of(const SourceChapter& ch) {
  std::vector<std::string> out;
  for (const Bytes& line : ch.lines.copies()) out.emplace_back(line.begin(), line.end());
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
  EXPECT_EQ(rest, (std::vector<std::string>{"", "  - one", "  - two", "", "\xE4quoted", "", "\xE4#6code\xE4stays"}));
  EXPECT_EQ(lines_of(book.chapters[1]),
            (std::vector<std::string>{"\xE0\x54#4Second#1", "", "  1. first"}));
  // Source lines travel with the stored lines, for the problems reported later.
  EXPECT_EQ(book.chapters[0].line, 6);
  EXPECT_EQ(book.chapters[0].lines.last_source_line(), 19);

  BuiltBook built = build_book(book);
  ASSERT_TRUE(built.problems.empty()) << built.problems[0].message;
  BookImage image(built.image);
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

// A chapter heading as long as a row, or longer, still fits: centred as far as it can
// be, filled onto more rows.
TEST(MarkdownSource, LongChapterHeadingsStayBelowTheTextWidth) {
  for (size_t length : {75, 76, 77, 78, 150}) {
    SCOPED_TRACE(length);
    BookSource book = parse_markdown_source("## " + std::string(length, 'h') + "\n\nText.\n\n## Two\n\nMore.\n");
    BuiltBook built = build_book(book);
    EXPECT_TRUE(built.problems.empty()) << built.problems[0].message;
    const std::string first = lines_of(book.chapters.at(0)).at(0);
    // The row's cells: its blanks, then the heading between #4 and #1.
    const size_t blanks = first.find('#');
    EXPECT_EQ(first.substr(blanks + 2, std::min<size_t>(length, 77)), std::string(std::min<size_t>(length, 77), 'h'));
    EXPECT_LE(first.size() - 4, 77u);
    if (length <= 75) {
      EXPECT_EQ(blanks, (79 - length) / 2);
    }
  }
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

// A list marker stands in front of its item's text, whatever block comes first in the
// item; the block keeps its own indent after it.
TEST(MarkdownSource, ListMarkersHangAtTheirItem) {
  BookSource book = parse_markdown_source("# A\n\n- > quoted\n- ```\n  code\n  ```\n- plain\n");
  EXPECT_EQ(lines_of(book.chapters.at(0)),
            (std::vector<std::string>{"\xE0W#4A#1", "", "  -\xE5quoted", "  -\xE5#6code", "  - plain"}));
}

using testing::subjects_of;

std::string title_of(const BuiltBook& built) {
  BookImage image(built.image);
  std::span<const uint8_t> title = image.field_bytes(Field::title);
  return std::string(title.begin(), std::find(title.begin(), title.end(), 0));
}

TEST(MarkdownSource, ChaptersBeginAtTheChosenHeadingLevel) {
  struct Case {
    const char* markdown;
    MarkdownOptions options;
    std::vector<std::string> subjects;
    const char* title;
  };
  const Case cases[] = {
      // One level-1 heading names the book (set off from the frame by a blank each side);
      // level 2 starts chapters; the text under the title is the first.
      {"# Tea\n\nintro\n\n## Green\n\nx\n\n## Black\n\ny\n", {"books/tea.md"}, {"Tea", "Green", "Black"}, " Tea "},
      // A title followed straight by chapters is no chapter of its own, which would hold
      // nothing but its heading.
      {"# Tea\n\n## Green\n\nx\n\n## Black\n\ny\n", {"books/tea.md"}, {"Green", "Black"}, " Tea "},
      {"# Tea\n<!-- quire\n@confirm_quit 1\n-->\n## Green\n\nx\n", {"tea.md"}, {"Green"}, " Tea "},
      {"# Tea\n", {"tea.md"}, {"Tea"}, " Tea "},
      // Otherwise the shallowest level that occurs more than once.
      {"# One\n\n## a\n\n# Two\n\n## b\n\n## c\n", {"books/tea.md"}, {"One", "Two"}, " tea "},
      // A heading above the chapter level begins one too; the index shows the outline,
      // two blanks a level.
      {"## A\n\n### x\n\n### y\n", {"tea.markdown"}, {"A", "  x", "  y"}, " tea "},
      // Text before the first chapter heading is a chapter of its own.
      {"Before.\n\n## A\n\n## B\n", {"tea.md"}, {"Introduction", "A", "B"}, " tea "},
      // No heading at all: one chapter named for the book.
      {"Only text.\n", {"notes.md"}, {"notes"}, " notes "},
      {"Only text.\n", {"-"}, {"Book"}, " Book "},
      // Chosen by hand.
      {"# Tea\n\n## Green\n\n### Sencha\n", {"tea.md", 1}, {"Tea"}, " Tea "},
      {"# Tea\n\n## Green\n\n### Sencha\n", {"tea.md", 3}, {"Green", "  Sencha"}, " Tea "},
      // @title wins over the heading, which still names its chapter.
      {"<!-- quire\n@title Leaves\n-->\n# Tea\n\n## Green\n", {"tea.md"}, {"Tea", "Green"}, "Leaves"},
  };
  for (const Case& c : cases) {
    BookSource book = parse_markdown_source(c.markdown, c.options);
    EXPECT_EQ(subjects_of(book), c.subjects) << c.markdown;
    BuiltBook built = build_book(book);
    ASSERT_TRUE(built.problems.empty()) << c.markdown << built.problems[0].message;
    EXPECT_EQ(title_of(built), c.title) << c.markdown;
  }
}

// A chapter over a thousand lines is split at the next deeper headings when the level is
// the builder's choice, and only where those headings make the longest chapter shorter.
TEST(MarkdownSource, AutomaticLevelGoesDeeperToSplitALongChapter) {
  auto paragraphs = [](int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += "line " + std::to_string(k) + "\n\n";
    return s;
  };
  auto wide = [](int n) {
    std::string s;
    for (int k = 0; k < n; ++k) {
      for (int word = 0; word < 40; ++word) s += "wide ";
      s += "\n\n";
    }
    return s;
  };
  const std::string long_text = paragraphs(600);  // 1,200 lines with the blanks between
  struct Case {
    std::string markdown;
    int chosen;
    std::vector<std::string> subjects;
  };
  const Case cases[] = {
      {"## A\n\n### a1\n\n" + long_text + "### a2\n\n" + long_text + "## B\n\nb\n", 0,
       {"A", "  a1", "  a2", "B"}},
      // A level is skipped: the next heading that occurs splits it, one step deeper.
      {"## A\n\n#### a1\n\n" + long_text + "#### a2\n\n" + long_text + "## B\n", 0,
       {"A", "  a1", "  a2", "B"}},
      // A long line counts as the lines it fills: 600 source lines, half of them filling
      // 3 lines each, are long; 600 short ones are not.
      {"## A\n\n### a1\n\n" + wide(150) + "### a2\n\n" + wide(150) + "## B\n", 0, {"A", "  a1", "  a2", "B"}},
      {"## A\n\n### a1\n\n" + paragraphs(150) + "### a2\n\n" + paragraphs(150) + "## B\n", 0, {"A", "B"}},
      // The long chapter has no deeper heading: splitting another would not shorten it.
      {"## A\n\n" + long_text + "## B\n\n### b1\n\n### b2\n", 0, {"A", "B"}},
      // Short chapters keep their level.
      {"## A\n\n### a1\n\n" + paragraphs(10) + "## B\n", 0, {"A", "B"}},
      // The user's level stands.
      {"## A\n\n### a1\n\n" + long_text + "### a2\n\n" + long_text, 2, {"A"}},
  };
  for (const Case& c : cases) {
    MarkdownOptions options{"long.md"};
    options.chapter_level = c.chosen;
    EXPECT_EQ(subjects_of(parse_markdown_source(c.markdown, options)), c.subjects) << c.subjects.size();
  }
}

// The index reads as the author's outline: releases numbered alike at two levels are all
// chapters, a level deeper two blanks further in, and a subject that several chapters
// share carries the subject of the chapter it belongs to, cut to fit the row.
TEST(MarkdownSource, TheIndexShowsTheOutline) {
  const std::string long_release(80, 'r');
  struct Case {
    std::string markdown;
    int chosen;
    std::vector<std::string> subjects;
  };
  const Case cases[] = {
      {"# 2.0.0\n\n### Features\n\nx\n\n## 1.9.1\n\n### Bug Fixes\n\ny\n\n# 1.9.0\n\n### Bug Fixes\n\nz\n", 0,
       {"2.0.0", "  1.9.1", "1.9.0"}},
      {"# Version 2\n\nx\n\n## Version 2.1\n\ny\n\n# Version 3\n\nz\n", 0, {"Version 2", "  Version 2.1", "Version 3"}},
      // Unnumbered sections stay inside their chapters.
      {"# One\n\n## Setup\n\nx\n\n# Two\n\n## Use\n\ny\n", 0, {"One", "Two"}},
      // A release's sections at its own level follow it.
      {"## v2.0 - May\n\n## Bug Fixes\n\nx\n\n## v1.0 - April\n\n## Bug Fixes\n\ny\n\n## Notes\n", 0,
       {"v2.0 - May", "v2.0 - May: Bug Fixes", "v1.0 - April", "v1.0 - April: Bug Fixes", "Notes"}},
      // An unnumbered section's sections follow it, not their sibling.
      {"## Usage\n\n### Options\n\n### Examples\n\n## Setup\n\n### Examples\n", 3,
       {"Usage", "  Options", "  Usage: Examples", "Setup", "  Setup: Examples"}},
      {"## " + long_release + "\n\n### Bug Fixes\n\n## Two\n\n### Bug Fixes\n", 3,
       {long_release.substr(0, 66) + "...", "  " + long_release.substr(0, 53) + "...: Bug Fixes", "Two", "  Two: Bug Fixes"}},
  };
  for (const Case& c : cases) {
    MarkdownOptions options{"notes.md"};
    options.chapter_level = c.chosen;
    EXPECT_EQ(subjects_of(parse_markdown_source(c.markdown, options)), c.subjects) << c.markdown;
  }
}

// Filled lines take every cell but the last of a text row: text_width - 1, not fewer.
TEST(MarkdownSource, ParagraphsFillToOneCellBelowTheTextWidth) {
  struct Case {
    unsigned text_width;
    unsigned last_word;  // after a word of text_width - 4 letters and a blank
    size_t lines;
  };
  for (const Case& c : {Case{78, 2, 1}, Case{78, 3, 2}, Case{40, 2, 1}, Case{40, 3, 2}}) {
    const std::string first(c.text_width - 4, 'a');
    const std::string last(c.last_word, 'b');
    BookSource book = parse_markdown_source("<!-- quire\n@text_width " + std::to_string(c.text_width) +
                                            "\n-->\n# A\n\n" + first + " " + last + "\n");
    std::vector<std::string> lines = lines_of(book.chapters.at(0));
    ASSERT_EQ(lines.size(), 2 + c.lines) << c.text_width << " " << c.last_word;
    EXPECT_EQ(lines[2], c.lines == 1 ? first + " " + last : first);
    if (c.lines == 1) {
      EXPECT_EQ(lines[2].size(), c.text_width - 1);
    }
  }
}

// A word longer than a row breaks after the last /, -, ., ?, & or = that fits, so that
// an address reads in its parts; a word with none is cut at the row's end.
TEST(MarkdownSource, LongWordsBreakBetweenTheirParts) {
  struct Case {
    std::string paragraph;
    std::vector<std::string> rows;
  };
  const std::string x(100, 'x');
  const std::vector<Case> cases{
      {"see <https://github.com/actions/dependency-review-action/blob/main/.github/workflows/dependency-review.yml>",
       {"see", "https://github.com/actions/dependency-review-action/blob/main/.github/",
        "workflows/dependency-review.yml"}},
      {"https://example.com/find?q=" + std::string(40, 'a') + "&page=2&size=" + std::string(20, 'b'),
       {"https://example.com/find?q=" + std::string(40, 'a') + "&page=2&", "size=" + std::string(20, 'b')}},
      {"well-known-" + x, {"well-known-", x.substr(0, 77), x.substr(77)}},
      {x, {x.substr(0, 77), x.substr(77)}},  // nothing to break after: cut
      {"/" + x, {"/" + x.substr(0, 76), x.substr(76)}},  // nor after its first character
  };
  for (const Case& c : cases) {
    BookSource book = parse_markdown_source("# A\n\n" + c.paragraph + "\n");
    std::vector<std::string> lines = lines_of(book.chapters.at(0));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), c.rows) << c.paragraph;
  }
}

TEST(MarkdownSource, HeadingsBelowTheChapterLevelShowTheirLevel) {
  BookSource book = parse_markdown_source("# T\n\n## C\n\n### Sub\n\n#### Subsub\n\n##### Deeper\n");
  ASSERT_EQ(book.chapters.size(), 1u);
  EXPECT_EQ(lines_of(book.chapters[0]),
            (std::vector<std::string>{"\xE0W#4C#1", "", "#BSub", "\xC4\xC4\xC4", "", "#BSubsub", "", "#BDeeper"}));
}

TEST(MarkdownSource, LinksAreNumberedNotesAfterTheirChapter) {
  BookSource book = parse_markdown_source(
      "# A\n\n[tea](https://tea.example) and [milk][m], [tea again](https://tea.example), [up](#a), "
      "<https://plain.example>\n\n[m]: https://milk.example\n\n# [B](https://b.example)\n\n[sugar](sugar.md)\n");
  ASSERT_EQ(book.chapters.size(), 2u);
  EXPECT_EQ(lines_of(book.chapters[0]),
            (std::vector<std::string>{"\xE0W#4A#1", "", "tea[1] and milk[2], tea again[1], up, https://plain.example",
                                      "", "[1] https://tea.example", "[2] https://milk.example"}));
  // A link in a chapter's heading shows its text alone: the subject is no place for notes.
  EXPECT_EQ(book.chapters[1].subject, bytes_of("B"));
  EXPECT_EQ(lines_of(book.chapters[1]), (std::vector<std::string>{"\xE0W#4B#1", "", "sugar[1]", "", "[1] sugar.md"}));
}

// Addresses in the text are links that show as they are written, with no note: an
// e-mail address as well as a web address.
TEST(MarkdownSource, AddressesInTheTextShowAsWritten) {
  BookSource book = parse_markdown_source(
      "# A\n\nwrite to a@b.example, see www.example.com/a_b_ or https://example.com/x.\n");
  ASSERT_EQ(book.chapters.size(), 1u);
  EXPECT_EQ(lines_of(book.chapters[0]),
            (std::vector<std::string>{"\xE0W#4A#1", "", "write to a@b.example, see www.example.com/a_b_ or "
                                                          "https://example.com/x."}));
}

TEST(MarkdownSource, HtmlLeavesItsTextAndOneWarning) {
  BookSource book = parse_markdown_source(
      "# A\n\n<div align=\"center\">\n  <b>Bold</b> &amp; plain&nbsp;text<br>next line\n</div>\n\n"
      "Press <kbd>Q</kbd><!-- not counted -->.\n\n"
      "<table><tr><td>cell one</td><td>cell two</td></tr></table>\n");
  ASSERT_EQ(book.chapters.size(), 1u);
  EXPECT_EQ(lines_of(book.chapters[0]), (std::vector<std::string>{"\xE0W#4A#1", "", "Bold & plain text", "next line",
                                                                   "", "Press Q.", "", "cell one cell two"}));
  ASSERT_EQ(book.warnings.size(), 1u);
  EXPECT_EQ(book.warnings[0].line, 3);
  EXPECT_EQ(book.warnings[0].message, "15 HTML tags dropped, their text kept");
}

TEST(MarkdownSource, LongCodeLinesWrapWithAMarkAndOneWarning) {
  const std::string long_line(100, 'x');
  BookSource book = parse_markdown_source("# A\n\n```\nshort\n" + long_line + "\n" + long_line + "\n```\n");
  std::vector<std::string> lines = lines_of(book.chapters.at(0));
  // 77 cells less the code's indent of 4: 72 characters and the mark, then the rest.
  const std::vector<std::string> wrapped{"\xE4#6" + std::string(72, 'x') + "\x1A", "\xE4#6" + std::string(28, 'x')};
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], "\xE4#6short");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 5), wrapped);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), wrapped);
  ASSERT_EQ(book.warnings.size(), 1u);
  EXPECT_EQ(book.warnings[0].line, 5);
  EXPECT_NE(book.warnings[0].message.find("2 code lines"), std::string::npos) << book.warnings[0].message;
  EXPECT_TRUE(build_book(book).problems.empty());
}

TEST(MarkdownSource, ATableWithMoreColumnsThanTheWidthHoldsIsReported) {
  std::string header, rule;
  for (int k = 0; k < 20; ++k) header += "| c ", rule += "|---";
  BookSource book = parse_markdown_source("# A\n\nText.\n\n" + header + "|\n" + rule + "|\n");
  ASSERT_EQ(book.problems.size(), 1u);
  EXPECT_EQ(book.problems[0].line, 5);
  EXPECT_EQ(book.problems[0].message, "the table's 20 columns cannot fit in the text width");
}

// Tables that would have cmark make millions of cells, or take time in the square of a
// row's cells, are cut before it reads them: a row after more cells than a screen
// shows, a table's rows after more cells than a book shows. Each is one warning, every
// line keeps its number, and code is never cut.
TEST(MarkdownSource, TablesAreBoundedBeforeTheyAreRead) {
  std::string wide = "|";
  for (int k = 0; k < 50'000; ++k) wide += "a|";
  std::string rule = "|";
  for (int k = 0; k < 50'000; ++k) rule += "-|";
  BookSource book = parse_markdown_source("# A\n\n" + wide + "\n" + rule + "\n");
  ASSERT_EQ(book.problems.size(), 1u);
  EXPECT_EQ(book.problems[0].line, 3);
  EXPECT_EQ(book.problems[0].message, "the table's 50000 columns cannot fit in the text width");

  const std::string pipes(200'000, '|');
  const std::string fenced = "```\n| a |\n|---|\n" + pipes + "\n```\n";
  std::string sparse;
  for (const char* cell : {"| a ", "|---"})
    for (int k = 0; k < 18; ++k) sparse += k == 17 ? std::string(cell) + "|\n" : cell;
  for (int k = 0; k < 20'000; ++k) sparse += "x\n";
  const std::string doc = "# A\n\n| a |\n|---|\n" + pipes + "\n\n" + fenced + "\n" + sparse + "\nlast\n";
  BoundedMarkdown bounded = bound_tables(doc);
  EXPECT_EQ(std::count(bounded.text().begin(), bounded.text().end(), '\n'), std::count(doc.begin(), doc.end(), '\n'));
  EXPECT_NE(bounded.text().find(fenced), std::string::npos);
  book = parse_markdown_source(doc);
  EXPECT_TRUE(book.problems.empty());
  std::vector<std::pair<int, std::string>> warnings;
  for (const SourceProblem& w : book.warnings) warnings.emplace_back(w.line, w.message);
  const std::string too_large = "the table is too large to read whole: ";
  EXPECT_EQ(warnings, (std::vector<std::pair<int, std::string>>{
                          {3, too_large + "1 row cut after 64 cells, more than a screen shows"},
                          {13, too_large + "3609 rows left out: its 40148 bytes would make 360036 cells"},
                          {10, "1 code line wider than the text wrapped, each broken row ending in \u2192"}}));
  EXPECT_EQ(lines_of(book.chapters.back()).back(), "last");
  // A row of nothing but quote marks is a row of no cells.
  EXPECT_TRUE(parse_markdown_source("| a |\n|---|\n>>\n").problems.empty());
}

TEST(MarkdownSource, ReplacedCharactersGiveOneWarningOrAreRefusedWhenStrict) {
  const std::string source = "# A\n\nMoskva is \u041C\u043E\u0441\u043A\u0432\u0430.\n\nAnd \uE000 too, \u201Cquoted\u201D.\n";
  BookSource book = parse_markdown_source(source, {"dir/n.md"});
  EXPECT_TRUE(book.problems.empty());
  EXPECT_EQ(lines_of(book.chapters.at(0)).back(), "And ? too, \"quoted\".");
  ASSERT_EQ(book.warnings.size(), 1u);
  EXPECT_EQ(book.warnings[0].message,
            "7 characters outside code page 437 shown in the closest form (1 with none, shown as ?): "
            "dir/n.md:3:11, dir/n.md:3:12, dir/n.md:3:13, dir/n.md:3:14, dir/n.md:3:15, ...");

  MarkdownOptions strict{"dir/n.md"};
  strict.strict = true;
  // --strict refuses the book at the first, counting the rest.
  BuiltBook built = build_book(parse_markdown_source(source, strict));
  ASSERT_EQ(built.problems.size(), 1u);
  EXPECT_EQ(built.problems[0].line, 3);
  EXPECT_EQ(built.problems[0].column, 11);
  EXPECT_EQ(built.problems[0].message,
            "the character U+041C has no form in code page 437 (the first of 7 characters without one)");

  // A heading that names both the book and its first chapter is counted once.
  BookSource titled = parse_markdown_source("# \u0427\u0430\u0439\n\nText.\n", strict);
  ASSERT_EQ(titled.problems.size(), 1u);
  EXPECT_NE(titled.problems[0].message.find("the first of 3 characters"), std::string::npos) << titled.problems[0].message;
}

// Each character without a form is placed at its own column, a byte that is no UTF-8
// and a mark with nothing to compose with too, and lines end as cmark ends them, at a CR
// alone as well. What composes or shows nothing is no character to place.
TEST(MarkdownSource, CharactersArePlacedAtTheirOwnColumns) {
  const std::string source = "# A\r\rab \x80 cd \u00E9e\u0301 x\u0301\u0302 x\u0301 Cafe\u0301\u200B\r\r`\u4E2D\u200D`\r";
  BookSource book = parse_markdown_source(source, {"n.md"});
  ASSERT_EQ(book.chapters.size(), 1u);
  std::vector<std::string> lines = lines_of(book.chapters[0]);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[lines.size() - 3].find("x?? x? Caf\x82"), std::string::npos) << lines[lines.size() - 3];
  ASSERT_EQ(book.warnings.size(), 1u);
  EXPECT_EQ(book.warnings[0].message,
            "5 characters outside code page 437 shown in the closest form (4 with none, shown as ?): "
            "n.md:3:4, n.md:3:14, n.md:3:15, n.md:3:18, n.md:5:2");
}

// The tree is walked without recursion: nesting as deep as a source can make it costs
// heap, not stack (the sanitizer build runs this with ASan's smaller stack checks).
TEST(MarkdownSource, DeepNestingBuilds) {
  for (size_t depth : {10'000u, 100'000u}) {
    const std::string sources[] = {
        std::string(depth, '>') + " deep\n",
        [&] {
          std::string s;
          for (size_t k = 0; k < depth; ++k) s += "- ";
          return s + "deep\n";
        }(),
        std::string(depth, '*') + "deep" + std::string(depth, '*') + "\n",
    };
    for (const std::string& source : sources) {
      BookSource book = parse_markdown_source(source);
      ASSERT_EQ(book.chapters.size(), 1u);
      std::vector<std::string> lines = lines_of(book.chapters[0]);
      EXPECT_NE(lines.back().find("deep"), std::string::npos) << depth << " " << source.substr(0, 4);
      EXPECT_TRUE(build_book(book).problems.empty()) << depth << " " << source.substr(0, 4);
    }
  }
}

}  // namespace
}  // namespace quire
