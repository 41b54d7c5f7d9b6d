// Unpacking a book and building its source again gives the same image, byte for byte.
#include <gtest/gtest.h>

#include "bind/images/book_builder.h"
#include "bind/documents/plain_source.h"
#include "bind/exports/plain_unpack.h"
#include "bind/documents/source_kind.h"
#include "bind/images/volume_split.h"
#include "books/builtin_book.h"
#include "support/bind_support.h"
#include "support/random_lines.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;
using testing::make_book;

Bytes rebuilt(const ProgramImage& image, std::string* source_out = nullptr) {
  UnpackedBook unpacked = unpack_book(image);
  EXPECT_EQ(unpacked.error, "");
  if (source_out) *source_out = unpacked.source;
  BuiltBook again = build_book(parse_plain_source(unpacked.source));
  for (const SourceProblem& p : again.problems) ADD_FAILURE() << p.line << ": " << p.message;
  return again.image;
}

Bytes bytes_of_image(const ProgramImage& image) { return Bytes(image.bytes().begin(), image.bytes().end()); }

TEST(RoundTrip, TheBuiltInGuide) {
  std::string source = testing::read_file(std::string(QUIRE_SOURCE_DIR) + "/books/guide.qbook");
  BuiltBook guide = build_book(parse_plain_source(source));
  ASSERT_TRUE(guide.problems.empty()) << guide.problems[0].line << ": " << guide.problems[0].message;
  auto builtin = builtin_book();
  EXPECT_EQ(guide.image, Bytes(builtin.begin(), builtin.end()));
  EXPECT_EQ(rebuilt(BookImage(guide.image)), guide.image);
}

// Books made from plain text, whole and in volumes, with what text stores behind #.
TEST(RoundTrip, BooksFromPlainText) {
  std::string text = "\xEF\xBB\xBF" "A title line\n\n\tTabbed ## and ~1E, \u03B1\u03C3 and \u00E9.\n";
  for (int page = 1; page <= 60; ++page) {
    text += "\fPage " + std::to_string(page) + "\n";
    for (int l = 0; l < 30; ++l)
      text += "    A line of page " + std::to_string(page) + " long enough to be folded at a word, " +
              "since it runs on past the width of the text for a while.\n";
  }
  std::vector<BookSource> volumes = split_volumes(read_book_source(SourceKind::text, text, "pages.txt", {}));
  ASSERT_GT(volumes.size(), 1u);
  for (const BookSource& volume : volumes) {
    BuiltBook built = build_book(volume);
    ASSERT_TRUE(built.problems.empty()) << built.problems[0].message;
    EXPECT_EQ(rebuilt(BookImage(built.image)), built.image);
  }
}

TEST(RoundTrip, TestBooksWithTheirSettings) {
  std::vector<BookImage> books{
      make_book(1, 1),
      make_book(5, [](unsigned c) { return c * 7 + 1; }),
      make_book(40, [](unsigned) { return 3u; },
                [](ProgramImage& head) {
                  head.set_byte(Field::confirm_quit, 1);
                  head.set_byte(Field::display_flags, 0);
                  head.set_word(Field::left_margin, 4);
                  head.set_field_bytes(Field::colours, Bytes{0x07, 0x70, 1, 2, 3, 4, 5, 6, 7, 0});
                  set_title(head, bytes_of(" #4Colour#0 and \x01 \xE3 "));
                }),
      make_book(2, [](unsigned) { return 2u; },
                [](ProgramImage& head) {
                  // Stored otherwise than the builder would store it on its own.
                  head.set_word(Field::title_pos, 0x0002);
                  head.set_field_bytes(Field::plain_header, bytes_of(std::string(" S\0junk", 7)));
                  head.set_field_bytes(Field::banner, bytes_of(std::string(37, 'b')));
                  // A frame one row down is one row shorter, so that it still fits.
                  head.set_word(Field::screen_origin, 160);
                  head.set_word(Field::frame_rows, 21);
                }),
  };
  for (const ProgramImage& book : books) EXPECT_EQ(rebuilt(book), bytes_of_image(book));
}

TEST(RoundTrip, ComputedFieldsAndCodeRegionStoredOtherwise) {
  BookImage book = make_book(3, 4);
  Bytes bytes = bytes_of_image(book);
  BookImage image(bytes);
  image.set_word(Field::scan_limit, 0x7000);
  image.set_word(Field::chapter_help_short_pos, cell_offset(24, 0));
  Bytes changed(image.bytes().begin(), image.bytes().end());
  changed[0] = 0xEB;  // a short jump
  changed[1] = 0x2E;
  changed[2] = 0x90;
  changed[config_block_end + 1] = 0x99;  // the code region
  EXPECT_EQ(rebuilt(BookImage(changed)), changed);
}

// Stored lines that blanks alone cannot write, each in a book of its own.
TEST(RoundTrip, EveryKindOfStoredLine) {
  const std::vector<std::string> lines{
      "a\xE1" "b\xE2" "c",          // one- and two-blank runs
      "a\xE0\x33" "b",               // three blanks in the two-byte form
      "a\xE8" "b",                   // eight in the one-byte form
      "a\xE0\x30" "b\xE0\x20" "c",   // runs of no blanks
      "a \xE3" "b",                  // a blank beside a run
      "trailing\xE3",                // a run at the end
      "trailing  ",                  // blanks at the end
      "\x01\x09\x0D\x1B\x7F\xFF\xE9", // controls and high bytes
      "#4head#1 ## #\xE3 #[ #x #  y", // codes, a run byte through #, #[ itself
      "# ",                          // a shown blank at the end
      "@at the start",
      "~1E~zz~",
      "",
      "\xE0\x31\xE0\x32 x",          // long-form runs of one and two
  };
  for (const std::string& line : lines) {
    BookImage head = default_image_head();
    std::vector<BookChapter> chapters{{bytes_of("Odd lines"), {bytes_of("before"), bytes_of(line), bytes_of("after")}}};
    WrittenImage written = write_image(head, chapters);
    ASSERT_EQ(written.error, "");
    std::string source;
    EXPECT_EQ(rebuilt(BookImage(written.value), &source), written.value) << "line: " << line << "\n" << source;
  }
}

// Any byte sequence a stored line can hold, drawn at random.
TEST(RoundTrip, RandomStoredLines) {
  testing::RandomLines random;
  BookImage head = default_image_head();
  std::vector<BookChapter> chapters{{bytes_of("Random"), {}}};
  for (int n = 0; n < 3000; ++n) chapters[0].lines.push_back(random.next());
  WrittenImage written = write_image(head, chapters);
  ASSERT_EQ(written.error, "");
  UnpackedBook unpacked = unpack_book(BookImage(written.value));
  EXPECT_EQ(unpacked.error, "");
  // Lines that break an invariant (a # at the end) are reported, and still given back.
  EXPECT_EQ(build_book(parse_plain_source(unpacked.source)).image, written.value);
}

TEST(RoundTrip, OrdinaryLinesReadAsTheyShow) {
  EXPECT_EQ(source_line(bytes_of("Keys.\xE0\x3BWhat they do"), CodePage::cp437), "Keys." + std::string(11, ' ') + "What they do");
  EXPECT_EQ(source_line(bytes_of("\xE0\x3F#4Heading#1"), CodePage::cp437), std::string(15, ' ') + "#4Heading#1");
  EXPECT_EQ(source_line(bytes_of("a  b\xE5" "c"), CodePage::cp437), "a  b     c");
  EXPECT_EQ(source_line(bytes_of("\x18 \x19 \x80"), CodePage::cp437), "\u2191 \u2193 \u00C7");
  EXPECT_EQ(source_line(bytes_of("#\xE0"), CodePage::cp437), "\u03B1");
  EXPECT_EQ(source_line(bytes_of("a\xE1" "b"), CodePage::cp437), "a#[E1]b");
  EXPECT_EQ(source_line(bytes_of("end\xE3"), CodePage::cp437), "end   #[]");
}

TEST(RoundTrip, ImagesLaidOutOtherwiseSaySo) {
  BookImage book = make_book(2, 2);
  Bytes bytes = bytes_of_image(book);
  bytes.push_back('x');  // a byte behind the last line
  bytes.push_back(0);
  UnpackedBook unpacked = unpack_book(BookImage(bytes));
  EXPECT_EQ(unpacked.error, "");
  EXPECT_TRUE(unpacked.source.starts_with("@# This book's layout cannot be written in a source")) << unpacked.source;
  BuiltBook again = build_book(parse_plain_source(unpacked.source));
  EXPECT_TRUE(again.problems.empty());
  EXPECT_EQ(again.image, bytes_of_image(book));  // the stray bytes are all it loses
}

}  // namespace
}  // namespace quire
