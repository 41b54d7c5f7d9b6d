// Exports of books the loader lets through however absurd their numbers: they end on
// every text width, and a printout far larger than memory streams out in fixed memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "bind/exports/html_export.h"
#include "bind/exports/print_form.h"
#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::make_book;
using testing::run_program;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
constexpr bool address_sanitizer = __has_feature(address_sanitizer);
#else
constexpr bool address_sanitizer = false;
#endif

// A memory limit for a child shell; AddressSanitizer's shadow memory cannot live under
// one, so its build runs without (a program that keeps its output whole still fails,
// only later).
std::string limited(const std::string& command) {
  return address_sanitizer ? command : "ulimit -v 300000; " + command;
}

BookImage book_without_width() {
  BookImage book = make_book(3, [](unsigned c) { return c + 1; }, [](ProgramImage& head) {
    head.set_word(Field::text_width, 0);
  });
  return book;
}

struct Exported {
  std::string html, text;
};

Exported export_both(const ProgramImage& book) {
  Exported out;
  write_book_html(book, [&out](std::string_view piece) { return out.html += piece, true; });
  write_book_printout(book, [&out](std::string_view piece) { return out.text += piece, true; });
  return out;
}

TEST(ExportBounds, NoTextWidthStillEnds) {
  const BookImage book = book_without_width();
  // A child with an alarm, so that an export that never ends fails the test.
  EXPECT_EXIT(
      {
        alarm(20);
        Exported e = export_both(book);
        std::_Exit(e.html.ends_with("</html>\n") && !e.text.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  Exported e = export_both(book);
  // No cell fits a row: each chapter block holds no row at all.
  EXPECT_NE(e.html.find("<section id=\"chapter-3\">"), std::string::npos);
  EXPECT_EQ(e.html.find("<span class=\"a17\">"), std::string::npos);
  EXPECT_NE(e.text.find(" \r\n  Test Book    Chapter 3\r\n \r\n\r\n c3 l1\r\n c3 l2\r\n c3 l3\r\n\f"), std::string::npos);
}

// Through quire-bind as a user runs it. A loader that refuses the book names the field;
// one that takes it gets the whole page or printout back.
TEST(ExportBounds, NoTextWidthThroughQuireBind) {
  testing::ScratchDir dir;
  const BookImage book = book_without_width();
  testing::write_file(dir / "book.img", std::string(book.bytes().begin(), book.bytes().end()));
  for (std::string as : {"html", "text"}) {
    SCOPED_TRACE(as);
    testing::ProgramResult r = run_program(
        limited("timeout 20 " + testing::bind_tool() + " export " + (dir / "book.img") + " --as " + as));
    if (r.status == 1) {
      EXPECT_NE(r.err.find("text_width"), std::string::npos) << r.err;
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(as == "html" ? r.out.ends_with("</html>\n") : r.out.ends_with("c3 l3\r\n\f"));
  }
}

// 8,000 chapters that all read the same 8,000 empty lines, each printed behind a margin
// of 65,535 blanks: some 4×10¹² bytes, which must flow out as they are made.
TEST(ExportBounds, AHugePrintoutStreamsInFixedMemory) {
  constexpr unsigned chapters = 8000;
  BookImage head = default_image_head();
  head.set_word(Field::left_margin, 0xFFFF);
  WrittenImage written = write_image(head, std::vector<BookChapter>(chapters, BookChapter{{}, {Bytes{}}}));
  ASSERT_EQ(written.error, "");
  Bytes& bytes = written.value;
  const BookImage built(bytes);
  const size_t table = built.word(Field::chapter_table_offset);
  const size_t first_line = built.find_chapter(0).start;
  // Every chapter reads all the book's empty lines, its own and those after it.
  for (unsigned c = 0; c < chapters; ++c) {
    bytes[table + 4 * c] = bytes[table];
    bytes[table + 4 * c + 1] = bytes[table + 1];
    bytes[table + 4 * c + 2] = chapters & 0xFF;
    bytes[table + 4 * c + 3] = chapters >> 8;
  }
  ASSERT_EQ(BookImage(bytes).find_chapter(chapters - 1).start, first_line);
  testing::ScratchDir dir;
  testing::write_file(dir / "book.img", std::string(bytes.begin(), bytes.end()));
  constexpr size_t taken = 50'000'000;
  testing::ProgramResult r = run_program(limited("timeout 60 " + testing::bind_tool() + " export " +
                                                 (dir / "book.img") + " --as text | head -c " +
                                                 std::to_string(taken) + " | wc -c"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::to_string(taken) + "\n") << r.err;
}

}  // namespace
}  // namespace quire
