// Plain text made into a book: lines as written, folded to the text, chapters at form
// feeds or at lines a pattern matches, and subjects from each chapter's first line.
#include <gtest/gtest.h>

#include "bind/images/book_builder.h"
#include "bind/documents/cell_lines.h"
#include "bind/documents/source_kind.h"
#include "bind/documents/stored_line.h"
#include "bind/documents/text_source.h"
#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;

constexpr unsigned width = 77;  // a book's default text, less the cell a line keeps free

BookSource text_book(std::string_view text, const ChapterPattern* chapters = nullptr, unsigned subject_room = 69) {
  return parse_text_source(text, TextLayout{width, subject_room, chapters});
}

std::string line_text(std::span<const uint8_t> b) { return std::string(b.begin(), b.end()); }

std::vector<std::string> subjects_of(const BookSource& book) {
  std::vector<std::string> subjects;
  for (const SourceChapter& ch : book.chapters) subjects.push_back(line_text(ch.subject));
  return subjects;
}

// The source line each chapter begins at.
std::vector<int> first_lines_of(const BookSource& book) {
  std::vector<int> lines;
  for (const SourceChapter& ch : book.chapters) lines.push_back(ch.line);
  return lines;
}

TEST(TextSource, LinesAreStoredAsTheyShow) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string words = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
  const std::vector<Case> cases{
      {"a\tb", {"a\xE7" "b"}},                              // a tab reaches column 8
      {"## and ~1E stay text", {"#### and #~1E stay text"}},  // never read as codes
      {"a  b   c #  d ~", {"a  b\xE3" "c ##  d #~"}},           // one or two blanks as they are, more a run
      {"\u03B1\u00DF\u03A3 \u00E9", {"#\xE0#\xE1#\xE4 \x82"}}, // run bytes behind #, CP437 as CP437
      {"\u201Cquoted\u201D \u2014 yes\u2026", {"\"quoted\" -- yes..."}},
      {"trailing   \r\n", {"trailing"}},
      {"\xEF\xBB\xBFmarked", {"marked"}},                   // a byte-order mark is no text
      {"\n\nfirst\n\n\nlast\n\n", {"first", "", "", "last"}},  // blank lines kept inside only
      // A line too long is folded at the last blank that fits, its indentation kept.
      {"    " + words,
       {"\xE4one two three four five six seven eight nine ten eleven twelve thirteen",
        "\xE4" "fourteen"}},
      {std::string(100, 'x'), {std::string(77, 'x'), std::string(23, 'x')}},  // a word longer than a row
      // An address longer than a row breaks after its last /, -, ., ?, & or = that fits.
      {"see https://github.com/actions/dependency-review-action/blob/main/.github/workflows/dependency-review.yml",
       {"see", "https://github.com/actions/dependency-review-action/blob/main/.github/",
        "workflows/dependency-review.yml"}},
      {"  " + std::string(70, 'a') + "&q=" + std::string(10, 'b'),
       {"  " + std::string(70, 'a') + "&q=", "  " + std::string(10, 'b')}},
  };
  for (const Case& c : cases) {
    BookSource book = text_book(c.text);
    EXPECT_TRUE(book.problems.empty()) << c.text << ": " << book.problems.front().message;
    ASSERT_EQ(book.chapters.size(), 1u) << c.text;
    std::vector<std::string> got;
    for (const Bytes& line : book.chapters[0].lines.copies()) got.push_back(line_text(line));
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

TEST(TextSource, FoldedLinesFitTheText) {
  std::string text;
  for (int k = 0; k < 40; ++k) text += std::string(k % 7, ' ') + std::string(k + 1, 'w') + " ";
  BookSource book = text_book(text);
  ASSERT_EQ(book.chapters.size(), 1u);
  EXPECT_GT(book.chapters[0].lines.size(), 3u);
  for (const Bytes& line : book.chapters[0].lines.copies())
    EXPECT_LE(measure_stored(Text{line}, Encoding::text_line).cells, width) << line_text(line);
}

TEST(TextSource, ChaptersBeginAtFormFeedsOrMatchedLines) {
  std::string why;
  const ChapterPattern numbered = ChapterPattern::compile("^ *[0-9]+\\. ", why);
  ASSERT_EQ(why, "");
  struct Case {
    std::string text;
    const ChapterPattern* pattern;
    std::vector<std::string> subjects;
    std::vector<int> first_lines;  // the source line each chapter begins at
  };
  const std::string long_line(90, 'L');
  const std::vector<Case> cases{
      {"Title\nbody\n", nullptr, {"Title"}, {1}},
      {"\n  Page   one  \nx\n\fPage two\ny\n\f\n\f\n\fPage three", nullptr,
       {"Page one", "Page two", "Page three"}, {2, 4, 8}},  // pages of nothing are no chapters
      {"Preface\n  0. Start here\nbody\n  1. Then\nmore\n", &numbered,
       {"Preface", "0. Start here", "1. Then"}, {1, 2, 4}},
      {"1. Only\nbody", &numbered, {"1. Only"}, {1}},
      {long_line, nullptr, {std::string(66, 'L') + "..."}, {1}},
      {"Words of a subject that is much too long to fit the row of the index beside its number",
       nullptr, {"Words of a subject that is much too long to fit the row of the..."}, {1}},
  };
  for (const Case& c : cases) {
    BookSource book = text_book(c.text, c.pattern);
    for (const SourceChapter& ch : book.chapters) EXPECT_LE(ch.subject.size(), 69u);
    EXPECT_EQ(subjects_of(book), c.subjects) << c.text;
    EXPECT_EQ(first_lines_of(book), c.first_lines) << c.text;
  }
  // The matched line is the chapter's first line.
  BookSource book = text_book("  2. Two\ntext", &numbered);
  ASSERT_EQ(book.chapters.size(), 1u);
  EXPECT_EQ(line_text(book.chapters[0].lines.copies()[0]), "  2. Two");
}

// A text nothing else divides is divided at its plain headings, when it has several:
// lines alone between blank lines, numbered, underlined, in capitals, or repeating one
// pattern; numbered headings nest in the index, two blanks a level.
TEST(TextSource, PlainHeadingsDivideATextNothingElseDivides) {
  std::string why;
  const ChapterPattern numbered = ChapterPattern::compile("^[0-9]+\\. ", why);
  struct Case {
    std::string what, text;
    const ChapterPattern* pattern;
    std::vector<std::string> subjects;
    std::vector<int> first_lines;
  };
  const std::string shout(72, 'A');
  const std::vector<Case> cases{
      {"a changelog", "CHANGES FROM 3.3 TO 3.3a\n\n* one\n\nCHANGES FROM 3.2a TO 3.3\n\n* two\n\n"
                      "CHANGES FROM 3.2 TO 3.2a\n\n* three\n", nullptr,
       {"CHANGES FROM 3.3 TO 3.3a", "CHANGES FROM 3.2a TO 3.3", "CHANGES FROM 3.2 TO 3.2a"}, {1, 5, 9}},
      {"versions in small letters", "Notes first.\n\nVersion 1.2\n\nfixed\n\nVersion 1.1\n\nadded\n\nVersion 1.0\n\nfirst\n",
       nullptr, {"Notes first.", "Version 1.2", "Version 1.1", "Version 1.0"}, {1, 3, 7, 11}},
      {"underlined", "About it\n\nInstall\n=======\n\nsteps\n\nUse\n---\n\nmore\n", nullptr,
       {"About it", "Install", "Use"}, {1, 3, 8}},
      {"capitals", "  GNU LICENSE\n\ntext\n\n  TERMS AND CONDITIONS\n\nmore\n", nullptr,
       {"GNU LICENSE", "TERMS AND CONDITIONS"}, {1, 5}},
      {"one heading divides nothing", "Intro\n\nTERMS\n\nmore\n", nullptr, {"Intro"}, {1}},
      {"two capitals are a word, no heading", "Intro\n\nOK\n\nmore\n\nOK\n\nend\n", nullptr, {"Intro"}, {1}},
      {"capitals that end a paragraph", "Intro\n\ntext goes on\nTHE FIRST END\n\nmore\nTHE LAST END\n\nx\n", nullptr,
       {"Intro"}, {1}},
      {"a pattern twice is no pattern", "Version 1\n\nx\n\nVersion 2\n\ny\n", nullptr, {"Version 1"}, {1}},
      {"not alone", "Changes in 1.0\nfoo\n\nChanges in 1.1\nbar\n\nChanges in 1.2\nbaz\n", nullptr,
       {"Changes in 1.0"}, {1}},
      {"capitals too long for a heading", shout + "\n\nx\n\n" + shout + "\n\ny\n", nullptr,
       {std::string(66, 'A') + "..."}, {1}},
      {"form feeds divide it", "Intro\fTITLE ONE\n\nx\n\nTITLE TWO\n\ny\n", nullptr, {"Intro", "TITLE ONE"}, {1, 1}},
      {"a pattern divides it", "1. First\n\nTITLE ONE\n\nx\n\nTITLE TWO\n", &numbered, {"1. First"}, {1}},
      {"numbered sections nest", "Rules\n\n1. Scope\n\nx\n\n  1.1. Terms\n\ny\n\n1.1.1 Words\n\nz\n\n2. Use\n\nw\n",
       nullptr, {"Rules", "1. Scope", "  1.1. Terms", "    1.1.1 Words", "2. Use"}, {1, 3, 7, 11, 15}},
      {"the shallowest numbers at the top", "2.1 Early\n\nx\n\n2.2 Late\n\ny\n", nullptr, {"2.1 Early", "2.2 Late"}, {1, 5}},
      {"divisions", "Part II\n\nx\n\nChapter 3\n\ny\n\nAppendix A\n\nz\n\n\u00A7 4 Scope\n\nw\n", nullptr,
       {"Part II", "Chapter 3", "Appendix A", "\x15 4 Scope"}, {1, 5, 9, 13}},
      {"underlined by any rule", "One\n~~~\n\nx\n\nTwo\n***\n\ny\n\nThree\n^^^^^\n\nz\n\nFour\n+++\n\nw\n\nFive\n###\n",
       nullptr, {"One", "Two", "Three", "Four", "Five"}, {1, 6, 11, 16, 21}},
      {"an underline about its length", "A heading of some length\n~~~\n\nx\n\nOther heading here\n***\n", nullptr,
       {"A heading of some length"}, {1}},
      {"Markdown's underlines", "Introduction\n===\n\nx\n\nSecurity of it all\n---\n\ny\n", nullptr,
       {"Introduction", "Security of it all"}, {1, 6}},
      // Captions, cross-references, copyright lines and numbers that open sentences or
      // dates are no headings; in a numbered text, neither is a repeated pattern.
      {"no captions or references", "1. Intro\n\nTable 1.1. Sizes\n\nx\n\n  * Section 1.2, \"Use\"\n\n"
                                    "Figure 2 Flow\n\nSee 3.1 for more\n\nTable 1.2. Names\n\nTable 1.3. Dates\n\n"
                                    "2. Use\n\n2022 was good\n\n3 apples, two pears;\n\nCopyright (C) 2015 Someone\n",
       nullptr, {"1. Intro", "2. Use"}, {1, 17}},
      // An outline's headings at the margin are no list's items.
      {"an outline", "NEWS\n\n* Changes in release 2.0\n\nx\n\n* Changes in release 1.1\n\ny\n\n* Changes in release 1.0\n",
       nullptr, {"NEWS", "* Changes in release 2.0", "* Changes in release 1.1", "* Changes in release 1.0"}, {1, 3, 7, 11}},
      // A table of contents lists headings one after another; sections of the same name
      // again later, each with its text, are headings each time.
      {"a table of contents", "Contents\n\n1. One\n\n2. Two\n\n1. One\n\nx\n\n2. Two\n\ny\n", nullptr,
       {"Contents", "1. One", "2. Two"}, {1, 7, 11}},
      {"sections again", "Intro\n\n1. Bash\n\nx\n\n2. Readline\n\ny\n\nMore intro\nhere\n\n1. Bash\n\nz\n", nullptr,
       {"Intro", "1. Bash", "2. Readline", "1. Bash"}, {1, 3, 7, 14}},
  };
  for (const Case& c : cases) {
    BookSource book = text_book(c.text, c.pattern);
    EXPECT_EQ(subjects_of(book), c.subjects) << c.what;
    EXPECT_EQ(first_lines_of(book), c.first_lines) << c.what;
  }
  // Japanese and Chinese divisions are found as written, before they are spelled in
  // Latin letters: chapters 第1章 and 第2章, the section 第1節 a level below.
  BookSource japanese = text_book(
      "\u524D\u66F8\u304D\n\n\u7B2C1\u7AE0 \u306F\u3058\u3081\u306B\n\n\u672C\u6587\n\n"
      "\u7B2C\u4E00\u7BC0 \u6982\u8981\n\n\u672C\u6587\n\n\u7B2C2\u7AE0 \u4F7F\u3044\u65B9\n\n\u672C\u6587\n");
  EXPECT_EQ(first_lines_of(japanese), (std::vector<int>{1, 3, 7, 11}));
  ASSERT_EQ(japanese.chapters.size(), 4u);
  EXPECT_EQ(std::string(japanese.chapters[2].subject.begin(), japanese.chapters[2].subject.begin() + 2), "  ");
  EXPECT_NE(japanese.chapters[3].subject.at(0), ' ');
  // A line that ends before its division does is none.
  EXPECT_EQ(text_book("\u7B2C\n\nx\n\n\u7B2C1\n\ny\n\n\u7B2C2\n").chapters.size(), 1u);
  // The underline stays with its heading.
  BookSource book = text_book("Install\n=======\n\nsteps\n\nUse\n---\n\nmore\n");
  ASSERT_EQ(book.chapters.size(), 2u);
  EXPECT_EQ(line_text(book.chapters[1].lines.copies()[1]), "---");
}

// As in Markdown: the closest form, and one warning that counts them and names the first
// places; a byte that is no UTF-8 becomes `?`.
TEST(TextSource, CharactersWithoutAFormTakeTheClosestAndAreCountedInOneWarning) {
  BookSource book = parse_text_source("fine\nthe euro \u20AC\n\x80 bad\n\u0416uk\n", TextLayout{width, 69, nullptr, "t.txt"});
  EXPECT_TRUE(book.problems.empty());
  ASSERT_EQ(book.chapters.size(), 1u);
  std::vector<std::string> got;
  for (const Bytes& line : book.chapters[0].lines.copies()) got.push_back(line_text(line));
  EXPECT_EQ(got, (std::vector<std::string>{"fine", "the euro EUR", "? bad", "Zuk"}));
  ASSERT_EQ(book.warnings.size(), 1u);
  EXPECT_EQ(book.warnings[0].message,
            "3 characters outside code page 437 shown in the closest form (1 with none, shown as ?): "
            "t.txt:2:10, t.txt:3:1, t.txt:4:1");
  // --strict refuses the text at the first of them instead, counting them all.
  BookSource strict = parse_text_source("the euro \u20AC\n\u0416uk\n", TextLayout{width, 69, nullptr, "t.txt", true});
  ASSERT_EQ(strict.problems.size(), 1u);
  EXPECT_EQ(strict.problems[0].line, 1);
  EXPECT_EQ(strict.problems[0].column, 10);
  EXPECT_EQ(strict.problems[0].message,
            "the character U+20AC has no form in code page 437 (the first of 2 characters without one)");
  EXPECT_TRUE(strict.warnings.empty());
}

// Patterns that make a backtracking matcher recurse once a character, or try every way
// to split a run, on lines as long as a source may hold: each finds its chapters (this
// hangs or overflows the stack where matching is not linear).
TEST(TextSource, ChapterPatternsMatchLongLinesInOnePass) {
  struct Case {
    const char* pattern;
    std::string text;
    std::vector<int> first_lines;
  };
  std::string a_lines;
  for (int k = 0; k < 1000; ++k) a_lines += std::string(83, 'a') + "!\n";
  const std::vector<Case> cases{
      {"^CHAPTER .*", "intro\nCHAPTER " + std::string(40'000, 'x') + "\nbody\n", {1, 2}},
      {"^x+$", "intro\n" + std::string(100'000, 'x') + "\n", {1, 2}},
      {"(x|y)*z", "intro\n" + std::string(10'000, 'x') + "y\n", {1}},
      {"(a+)+$", "intro\n" + a_lines, {1}},
      {"(a+)+!$", "intro\n" + a_lines, {1, 2, 3}},  // every line begins one; the first two shown
  };
  for (const Case& c : cases) {
    std::string why;
    const ChapterPattern pattern = ChapterPattern::compile(c.pattern, why);
    ASSERT_EQ(why, "") << c.pattern;
    BookSource book = text_book(c.text, &pattern);
    std::vector<int> first_lines;
    for (const SourceChapter& ch : book.chapters)
      if (first_lines.size() < c.first_lines.size()) first_lines.push_back(ch.line);
    EXPECT_EQ(first_lines, c.first_lines) << c.pattern;
  }
}

// Text is shown as it reads: a letter and the accent typed after it are one letter,
// characters that show nothing are left out, and a CR alone ends a line. Places are
// each character's own column.
TEST(TextSource, ShowsComposedLettersAndLeavesOutWhatShowsNothing) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    std::string warning;  // "" for none
  };
  const std::vector<Case> cases{
      {"Cafe\u0301 na\u0308ive", {"Caf\x82 n\x84ive"}, ""},
      {"pie\u0300ce a\u0300", {"pi\x8A" "ce \x85"}, ""},  // U+0300, the first mark, composes too
      {"zero\u200Bwidth\u200C\u200D \u200Emarks\u200F \u202Aem\u202Cbedded\u2066iso\u2069 b\uFEFFom so\u00ADft",
       {"zerowidth marks embeddediso bom soft"}, ""},
      // A family of four joined by three ZWJs: four faces by their names, nothing between.
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 x",
       {"(man)(woman)(girl)(boy) x"}, "4 characters outside code page 437 shown in the closest form: "
                                      "t.txt:1:1, t.txt:1:3, t.txt:1:5, t.txt:1:7"},
      // A skin tone and a keycap change how the character before them is drawn: nothing.
      {"\U0001F44D\U0001F3FD 1\uFE0F\u20E3", {"(thumbs up) 1"},
       "1 character outside code page 437 shown in the closest form: t.txt:1:1"},
      // A mark with nothing to compose with is a character of its own, at its column.
      {"e\u0301x\u0301\u0302 \x80!", {"\x82x?? ?!"}, "3 characters outside code page 437 shown in the closest form "
                                                    "(3 with none, shown as ?): t.txt:1:4, t.txt:1:5, t.txt:1:7"},
      {"old\rMac\r\rlines\r\nand\nmore\r", {"old", "Mac", "", "lines", "and", "more"}, ""},
      // ASCII is taken a run at a time but for the byte a mark follows; columns count on
      // across runs, tabs and composed letters alike.
      {"x\tye\u0301 \u2014\tz\t\u0301", {"x\xE7y\x82 --\xE3z\xE7?"},
       "1 character outside code page 437 shown in the closest form (1 with none, shown as ?): t.txt:1:11"},
  };
  for (const Case& c : cases) {
    BookSource book = parse_text_source(c.text, TextLayout{width, 69, nullptr, "t.txt"});
    ASSERT_EQ(book.chapters.size(), 1u) << c.text;
    std::vector<std::string> got;
    for (const Bytes& line : book.chapters[0].lines.copies()) got.push_back(line_text(line));
    EXPECT_EQ(got, c.lines) << c.text;
    EXPECT_EQ(book.warnings.empty() ? "" : book.warnings[0].message, c.warning) << c.text;
  }
}

// A large text whose memory is given back as it is read makes the same book as one read
// whole: nothing is read again once it has been read (its pages read as zeros after).
TEST(TextSource, TextGivenBackAsItIsReadMakesTheSameBook) {
  for (const bool paged : {false, true}) {  // chapters at capital headings, or at form feeds
    std::string text;
    for (int k = 0; text.size() < (size_t{3} << 20); ++k) {
      text += "CHAPTER " + std::to_string(k) + "\n\n";
      for (int p = 0; p < 12; ++p)
        text += "\tthe euro \u20AC and \u041C\u043E\u0441\u043A\u0432\u0430, a line long enough to be folded at "
                "the width of the text, with more words behind it " + std::string(p * 9, 'w') + "\n\n";
      if (paged && k % 50 == 49) text += "\f";
    }
    const TextLayout layout{width, 69, nullptr, "big.txt"};
    const BookSource whole = parse_text_source(text, layout);
    TextLayout giving = layout;
    giving.give_back_read = true;
    std::string owned = text;  // given back as it is read, and never read again here
    const BookSource given = parse_text_source(owned, giving);
    ASSERT_GT(whole.chapters.size(), 20u) << paged;
    ASSERT_EQ(given.chapters.size(), whole.chapters.size()) << paged;
    for (size_t c = 0; c < whole.chapters.size(); ++c) {
      const SourceChapter &a = whole.chapters[c], &b = given.chapters[c];
      ASSERT_EQ(b.subject, a.subject) << paged << " " << c;
      ASSERT_EQ(b.line, a.line) << paged << " " << c;
      ASSERT_EQ(b.lines.copies(), a.lines.copies()) << paged << " " << c;
      for (size_t l = 0; l < a.lines.size(); ++l) ASSERT_EQ(b.lines.source_line(l), a.lines.source_line(l));
    }
    ASSERT_EQ(given.warnings.size(), 1u) << paged;
    EXPECT_EQ(given.warnings[0].message, whole.warnings[0].message) << paged;
  }
}

// The lines a text reader gives back are those before the line asked for: every line from
// it on reads as it was stored, wherever the pages of the buffer begin and end.
TEST(TextSource, CellLinesGiveBackOnlyTheLinesBefore) {
  CellLines lines;
  std::vector<std::string> expected;
  for (int k = 0; expected.size() < 40'000; ++k) expected.push_back(std::string(1 + k * 7 % 150, static_cast<char>('a' + k % 26)));
  for (const std::string& line : expected) lines.add(line);
  for (size_t before : {size_t{10'000}, size_t{10'001}, size_t{25'000}, size_t{39'999}}) {
    lines.give_back_before(before);
    for (size_t k = before; k < expected.size(); ++k) ASSERT_EQ(lines[k], expected[k]) << before << " " << k;
  }
}

}  // namespace
}  // namespace quire
