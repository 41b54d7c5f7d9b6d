// Lines far longer than a row, as generated sources give them: a text line, a
// paragraph, inline code, an autolink, a heading and a table cell of hundreds of
// kilobytes, each folded into rows no wider than the text that keep every character in
// its order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/documents/markdown_source.h"
#include "bind/documents/text_source.h"
#include "screen/stored_text.h"

namespace quire {
namespace {

constexpr unsigned width = 77;
constexpr size_t long_line = 300 * 1024;

std::string words(size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += "lorem ipsum dolor sit amet ";
  out.resize(bytes);
  while (out.back() == ' ') out.pop_back();
  return out;
}

// The characters a stored line shows, blanks included, colour codes left out.
std::string shown(const Bytes& line) {
  std::string out;
  Text t{line};
  for (StoredItem item; (item = take_item(t, Encoding::text_line)).kind != StoredItem::Kind::end;) {
    if (item.kind == StoredItem::Kind::character) out.push_back(static_cast<char>(item.value));
    else if (item.kind == StoredItem::Kind::run) out.append(item.blanks, ' ');
    else if (item.kind == StoredItem::Kind::markup && markup_code_effect(item.value) == CodeEffect::shows)
      out.push_back(static_cast<char>(item.value));
  }
  return out;
}

// What a line shows without its blanks and a table's frame: the text a reader reads.
std::string letters(const std::string& s) {
  static const std::string frame = " \xB3\xC4\xDA\xC2\xBF\xC3\xC5\xB4\xC0\xC1\xD9";
  std::string out;
  for (char c : s)
    if (frame.find(c) == std::string::npos) out.push_back(c);
  return out;
}

struct Folded {
  std::string text;      // every row's letters, in order
  size_t rows = 0;
  size_t widest = 0;
};

Folded folded(const BookSource& book) {
  Folded f;
  for (const SourceChapter& ch : book.chapters)
    for (const Bytes& line : ch.lines.copies()) {
      const std::string row = shown(line);
      f.text += letters(row);
      f.widest = std::max(f.widest, row.size());
      ++f.rows;
    }
  return f;
}

TEST(LongLines, FoldIntoFullRowsKeepingEveryCharacter) {
  struct Case {
    const char* what;
    std::string source;
    bool markdown;
    std::string reads;  // the letters the book shows, in order
  };
  const std::string prose = words(long_line);
  const std::string word(long_line, 'x');
  const std::vector<Case> cases{
      {"a text line of words", prose, false, letters(prose)},
      {"a text line of one word", word, false, word},
      {"an indented text line", "    " + prose, false, letters(prose)},
      {"a paragraph of words", prose + "\n", true, letters(prose)},
      {"a paragraph of one word", word + "\n", true, word},
      {"inline code", "`" + prose + "`\n", true, letters(prose)},
      {"an autolink", "<https://example.com/" + word + ">\n", true, "https://example.com/" + word},
      {"a chapter heading", "# " + prose + "\n", true, letters(prose)},
      {"a table cell", "| a |\n|---|\n| " + prose + " |\n", true, "a" + letters(prose)},
  };
  for (const Case& c : cases) {
    const BookSource book =
        c.markdown ? parse_markdown_source(c.source) : parse_text_source(c.source, TextLayout{width, 69});
    ASSERT_TRUE(book.problems.empty()) << c.what;
    const Folded f = folded(book);
    EXPECT_LE(f.widest, width) << c.what;
    // A chapter heading is its subject first; the rest reads as the source.
    const std::string text = f.text.substr(f.text.size() - c.reads.size());
    EXPECT_EQ(text, c.reads) << c.what;
    // Rows are filled: no more than twice what full rows would take, and a few more.
    EXPECT_LE(f.rows, 2 * c.source.size() / width + 8) << c.what;
  }
}

}  // namespace
}  // namespace quire
