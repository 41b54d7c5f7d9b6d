// The checks of a book's lines: each line measured as the screen shows it, whether its
// chapter is a book's (a line a buffer) or a source's (its lines one after another).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/documents/book_source.h"
#include "bind/images/book_check.h"
#include "bind/images/image_head.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;

// The problems of one line, as the messages say them, from both kinds of chapter.
std::vector<std::string> problems_of(const Bytes& line, bool from_source) {
  const BookImage head = default_image_head();
  std::vector<BookProblem> found;
  if (from_source) {
    std::vector<SourceChapter> chapters(1, SourceChapter{bytes_of("Lines"), 1});
    chapters[0].lines.add(bytes_of("before"), 1);
    chapters[0].lines.add(line, 2);
    found = check_chapters(head, std::span<const SourceChapter>(chapters));
  } else {
    const std::vector<BookChapter> chapters{{bytes_of("Lines"), {bytes_of("before"), line}}};
    found = check_chapters(head, std::span<const BookChapter>(chapters));
  }
  std::vector<std::string> out;
  for (const BookProblem& p : found) {
    EXPECT_EQ(p.chapter, 0);
    EXPECT_EQ(p.line, 1);
    out.push_back(p.message);
  }
  return out;
}

std::string fills(unsigned cells) {
  return "the line fills " + std::to_string(cells) + " cells; a line must stay below 78 (text_width)";
}

TEST(BookCheck, MeasuresEachLineAsTheScreenShowsIt) {
  const std::string open = "the line ends in a # or a 0xE0 that would take its end as the code's second byte";
  struct Case {
    Bytes line;
    std::vector<std::string> problems;
  };
  const std::vector<Case> cases{
      {bytes_of(std::string(77, 'x')), {}},
      {bytes_of(std::string(78, 'x')), {fills(78)}},
      {bytes_of(std::string(83, ' ')), {fills(83)}},  // no whole word of 8 bytes at the end
      {bytes_of(std::string(40, 'a') + "#4" + std::string(36, 'b')), {}},  // a colour code shows nothing
      {bytes_of(std::string(70, 'a') + "##" + std::string(7, 'b')), {fills(78)}},  // # shown by ##
      {bytes_of(std::string(74, 'a') + "~1F" + "bcd"), {}},                      // an attribute code
      {bytes_of(std::string(74, 'a') + "~zz" + "bcd"), {fills(80)}},             // a ~ that is no code
      {bytes_of(std::string(73, 'a') + "\xE5"), {fills(78)}},                   // a run of 5 blanks
      {bytes_of(std::string(76, 'a') + "\x80\xFF"), {fills(78)}},                // characters above ASCII
      {bytes_of(std::string(76, 'a') + "\x01\x7F"), {fills(78)}},                // and below the printable
      {bytes_of(std::string(16, 'a') + "#"), {open}},
  };
  for (const Case& c : cases)
    for (bool from_source : {false, true})
      EXPECT_EQ(problems_of(c.line, from_source), c.problems)
          << std::string(c.line.begin(), c.line.end()) << (from_source ? " (a source's chapter)" : "");
}

}  // namespace
}  // namespace quire
