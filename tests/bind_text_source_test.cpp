// Plain text made into a book: lines as written, folded to the text, chapters at form
// feeds or at lines a pattern matches, and subjects from each chapter's first line.
#include <gtest/gtest.h>

#include "bind/book_builder.h"
#include "bind/source_kind.h"
#include "bind/stored_line.h"
#include "bind/text_source.h"
#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;

constexpr unsigned width = 77;  // a book's default text, less the cell a line keeps free

BookSource text_book(std::string_view text, const std::regex* chapters = nullptr, unsigned subject_room = 69) {
  return parse_text_source(text, TextLayout{width, subject_room, chapters});
}

std::string line_text(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(TextSource, LinesAreStoredAsTheyShow) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string words = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
  const std::vector<Case> cases{
      {"a\tb", {"a\xE7" "b"}},                              // a tab reaches column 8
      {"## and ~1E stay text", {"#### and #~1E stay text"}},  // never read as codes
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
  };
  for (const Case& c : cases) {
    BookSource book = text_book(c.text);
    EXPECT_TRUE(book.problems.empty()) << c.text << ": " << book.problems.front().message;
    ASSERT_EQ(book.chapters.size(), 1u) << c.text;
    std::vector<std::string> got;
    for (const Bytes& line : book.chapters[0].lines) got.push_back(line_text(line));
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

TEST(TextSource, FoldedLinesFitTheText) {
  std::string text;
  for (int k = 0; k < 40; ++k) text += std::string(k % 7, ' ') + std::string(k + 1, 'w') + " ";
  BookSource book = text_book(text);
  ASSERT_EQ(book.chapters.size(), 1u);
  EXPECT_GT(book.chapters[0].lines.size(), 3u);
  for (const Bytes& line : book.chapters[0].lines)
    EXPECT_LE(measure_stored(Text{line}, Encoding::text_line).cells, width) << line_text(line);
}

TEST(TextSource, ChaptersBeginAtFormFeedsOrMatchedLines) {
  const std::regex numbered("^ *[0-9]+\\. ");
  struct Case {
    std::string text;
    const std::regex* pattern;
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
    std::vector<std::string> subjects;
    std::vector<int> first_lines;
    for (const SourceChapter& ch : book.chapters) {
      subjects.push_back(line_text(ch.subject));
      first_lines.push_back(ch.line);
      EXPECT_LE(ch.subject.size(), 69u);
    }
    EXPECT_EQ(subjects, c.subjects) << c.text;
    EXPECT_EQ(first_lines, c.first_lines) << c.text;
  }
  // The matched line is the chapter's first line.
  BookSource book = text_book("  2. Two\ntext", &numbered);
  ASSERT_EQ(book.chapters.size(), 1u);
  EXPECT_EQ(line_text(book.chapters[0].lines[0]), "  2. Two");
}

// As in Markdown: the closest form, and one warning that counts them and names the first
// places; a byte that is no UTF-8 becomes `?`.
TEST(TextSource, CharactersWithoutAFormTakeTheClosestAndAreCountedInOneWarning) {
  BookSource book = parse_text_source("fine\nthe euro \u20AC\n\x80 bad\n\u0416uk\n", TextLayout{width, 69, nullptr, "t.txt"});
  EXPECT_TRUE(book.problems.empty());
  ASSERT_EQ(book.chapters.size(), 1u);
  std::vector<std::string> got;
  for (const Bytes& line : book.chapters[0].lines) got.push_back(line_text(line));
  EXPECT_EQ(got, (std::vector<std::string>{"fine", "the euro EUR", "? bad", "Zuk"}));
  ASSERT_EQ(book.warnings.size(), 1u);
  EXPECT_EQ(book.warnings[0].message,
            "3 characters outside code page 437 shown in the closest form (1 with none, shown as ?): "
            "t.txt:2:10, t.txt:3:1, t.txt:4:1");
  // --strict refuses each of them at its place instead.
  BookSource strict = parse_text_source("the euro \u20AC\n\u0416uk\n", TextLayout{width, 69, nullptr, "t.txt", true});
  ASSERT_EQ(strict.problems.size(), 2u);
  EXPECT_EQ(strict.problems[0].line, 1);
  EXPECT_EQ(strict.problems[0].column, 10);
  EXPECT_NE(strict.problems[0].message.find("U+20AC"), std::string::npos) << strict.problems[0].message;
  EXPECT_EQ(strict.problems[1].line, 2);
  EXPECT_TRUE(strict.warnings.empty());
}

TEST(SourceKinds, FollowTheName) {
  struct Case {
    std::string path;
    SourceKind kind;
  };
  for (const Case& c : std::vector<Case>{{"books/guide.qbook", SourceKind::plain},
                                         {"README.md", SourceKind::markdown},
                                         {"notes.Markdown", SourceKind::markdown},
                                         {"/usr/share/common-licenses/GPL-3", SourceKind::text},
                                         {"notes.txt", SourceKind::text},
                                         {"dir.md/LICENSE", SourceKind::text},
                                         {".profile", SourceKind::text},
                                         {"-", SourceKind::text}})
    EXPECT_EQ(source_kind_of(c.path), c.kind) << c.path;
}

TEST(SourceKinds, BooksFromDocumentsShowNumbersAndTheLineIndicator) {
  struct Case {
    SourceKind kind;
    std::string source;
    uint8_t display_flags;
  };
  const std::vector<Case> cases{
      {SourceKind::plain, "@chapter A\nx\n", 0x03},  // the plain source keeps its defaults
      {SourceKind::plain, "@display_flags 1\n@chapter A\nx\n", 0x01},
      {SourceKind::markdown, "# A\n\nx\n", 0x00},
      {SourceKind::markdown, "<!-- quire\n@display_flags 2\n-->\n# A\n\nx\n", 0x02},
      {SourceKind::text, "A\nx\n", 0x00},
  };
  for (const Case& c : cases) {
    BuiltBook built = build_book(read_book_source(c.kind, c.source, "book", {}));
    ASSERT_TRUE(built.problems.empty()) << c.source << built.problems.front().message;
    EXPECT_EQ(BookImage(built.image).byte(Field::display_flags), c.display_flags) << c.source;
  }
  // A text's title is its name without the extension; a name that begins with its only
  // dot has none.
  const std::pair<const char*, const char*> titles[] = {
      {"/some/where/GPL-3.txt", " GPL-3 "},     {"/usr/share/common-licenses/GPL-3", " GPL-3 "},
      {".notes", " .notes "},                    {"/home/me/.notes", " .notes "},
      {"archive.tar.gz", " archive.tar "},       {".notes.txt", " .notes "},
  };
  for (const auto& [path, title] : titles) {
    BuiltBook text = build_book(read_book_source(SourceKind::text, "x\n", path, {}));
    ASSERT_TRUE(text.problems.empty()) << path;
    BookImage image(text.image);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.field_bytes(Field::title).data())), title) << path;
  }
}

}  // namespace
}  // namespace quire
