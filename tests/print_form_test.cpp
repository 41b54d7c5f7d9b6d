// The print form of stored lines, as the reader prints them and as quire-bind's exports
// write them: codes dropped, runs expanded, no byte read past the line's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/exports/print_form.h"
#include "print/printer_output.h"
#include "support/printout.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;
using testing::expected_chapter;
using testing::make_book;
using testing::Reader;

BookImage book_with_lines(const std::vector<Bytes>& lines, std::string_view title = " Test Book ") {
  BookImage head = default_image_head();
  set_title(head, bytes_of(std::string(title)));
  std::vector<BookChapter> chapters{{bytes_of("Subject"), lines}};
  return BookImage(write_image(head, chapters).value);
}

// The print form, row by row of its table. Rows marked `mended` print what the screen
// shows where the table's first reading would lose it: a character shown through # is
// printed as that one character, never read by the table a second time.
TEST(PrintForm, EveryRowOfTheTable) {
  struct Case {
    const char* row;
    std::string stored, printed;
    bool mended = false;
  };
  const std::vector<Case> cases{
      {"a byte below 0x20 is an underscore", "\x01\x09\x1F", "___"},
      {"short runs are that many blanks", "a\xE1" "b\xE8" "c", "a b        c"},
      {"long runs, and a run of no blanks", "\xE0\x3A" "x\xE0\x30" "y", "          xy"},
      {"a count byte below 0x30 is a run of no blanks", "a\xE0\x20" "b", "ab"},
      {"#, then B, F or a digit, is dropped", "#4Heading#1 text", "Heading text"},
      {"... each of them", "#Bbright#F blink#9.", "bright blink."},
      {"# and a lower-case b or f shows the letter", "#b#f#x", "bfx"},
      {"## is one #", "a##b", "a#b", true},
      {"## then a digit: the digit stays", "a##4b", "a#4b", true},
      {"# and a control byte is an underscore", "#\x01|", "_|", true},
      {"# and a run byte is that byte", "#\xE0#\xE2#\xE8|", "\xE0\xE2\xE8|", true},
      {"# and a blank is a blank", "a# b", "a b"},
      {"# before the NUL prints nothing", "ends in #", "ends in "},
      {"0xE0 before the NUL prints nothing", "ends in run\xE0", "ends in run"},
      {"~ is itself: no attribute codes in print", "~E1~z~", "~E1~z~"},
      {"any other byte is itself", "\x80\xB3\xDF\xE9\xFF", "\x80\xB3\xDF\xE9\xFF"},
      {"an empty line", "", ""},
  };
  std::vector<Bytes> lines;
  for (const Case& c : cases) lines.push_back(bytes_of(c.stored));
  Reader r(book_with_lines(lines, "#5Title##"));
  print_chapter(r.ctx, 0);
  const std::string printout = r.ports.text(0);
  // Each case's line, found by where the one before it ended.
  size_t at = printout.find("\r\n\r\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(printout.substr(0, at), expected_chapter({"Title#"}, 1, {}).substr(0, at));
  at += 4;
  for (const Case& c : cases) {
    size_t end = printout.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(printout.substr(at, end - at), " " + c.printed) << c.row << (c.mended ? " (mended)" : "");
    at = end + 2;
  }
  EXPECT_EQ(printout.substr(at), "\f");
}

TEST(PrintForm, ReadsNoFurtherThanTheScanLimit) {
  // Chapter 1's count claims four lines; the bound keeps chapter 2's out of its printout.
  BookImage book = make_book(2, 2);
  book.set_word(Field::scan_limit, 12);  // "c1 l1", "c1 l2" and their NULs
  std::vector<uint8_t> bytes(book.bytes().begin(), book.bytes().end());
  bytes[book.word(Field::chapter_table_offset) + 2] = 4;
  Reader r{BookImage(std::move(bytes))};
  r.image.set_byte(Field::form_feeds, 0);
  print_chapter(r.ctx, 0);
  EXPECT_EQ(r.ports.text(0), expected_chapter({" Test Book ", 1, false}, 1, {"c1 l1", "c1 l2", "", ""}));
}

TEST(PrintForm, DropsCodesAndExpandsRuns) {
  struct Case {
    std::string stored, printed;
  };
  const std::vector<Case> cases{
      {"#4Head#1", "Head"},        {"a\xE3" "b\xE0\x3A" "c", "a   b          c"},
      {"##4", "#4"},                 {"#b#x", "bx"},
      {"~1E", "~1E"},              {"\x01\x1F\x80\xE9", "__\x80\xE9"},  // controls become _
      {"end#", "end"},             {"\xE0\x30" "x\xE0\x20", "x"},
  };
  for (const Case& c : cases) {
    Bytes out;
    append_print_form(out, testing::bytes_of(c.stored));
    EXPECT_EQ(std::string(out.begin(), out.end()), c.printed) << c.stored;
  }
}
}  // namespace
}  // namespace quire
