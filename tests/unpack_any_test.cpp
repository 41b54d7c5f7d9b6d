// Unpacking any book the loader accepts: the source builds without a problem, and the
// rebuilt book reads the same as the original, screen for screen and printout for
// printout; a book quire-bind could have laid out comes back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "bind/images/book_builder.h"
#include "bind/images/book_info.h"
#include "bind/documents/plain_source.h"
#include "bind/exports/plain_unpack.h"
#include "host/book_loader.h"
#include "support/book_reading.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;
using testing::make_book;

struct Rebuilt {
  std::string source;
  BookImage image;
};

Rebuilt unpack_and_build(const ProgramImage& book) {
  UnpackedBook unpacked = unpack_book(book);
  EXPECT_EQ(unpacked.error, "");
  BuiltBook built = build_book(parse_plain_source(unpacked.source));
  for (const SourceProblem& p : built.problems) ADD_FAILURE() << p.line << ": " << p.message << "\n" << unpacked.source;
  BookImage image(built.image);
  EXPECT_EQ(check_image(image), "");
  return {unpacked.source, image};
}

bool same_bytes(const ProgramImage& a, const ProgramImage& b) { return std::ranges::equal(a.bytes(), b.bytes()); }

void expect_reads_the_same(const ProgramImage& book, const Rebuilt& rebuilt) {
  EXPECT_EQ(testing::reading_difference(book, rebuilt.image, 3000), "") << rebuilt.source;
  if (!same_bytes(book, rebuilt.image)) {
    EXPECT_TRUE(rebuilt.source.starts_with("@# ")) << rebuilt.source;
  }
}

void put_word(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8 & 0xFF);
}

// Each kind of layout that no source writes, made from one small book.
TEST(UnpackAnyBook, LayoutsNoSourceWrites) {
  const BookImage base = make_book(3, 4);
  const size_t table = base.word(Field::chapter_table_offset);
  struct Case {
    const char* what;
    void (*change)(Bytes&, size_t table);
    bool afresh = true;  // false: the source writes this layout too
  };
  const Case cases[] = {
      {"bytes behind the last line", [](Bytes& b, size_t) { b.insert(b.end(), {'x', 0, 'y'}); }},
      {"two chapters on the same lines", [](Bytes& b, size_t t) { put_word(b, t + 4, 0); put_word(b, t + 6, 4); }},
      {"a chapter inside another", [](Bytes& b, size_t t) { put_word(b, t + 8, 3); put_word(b, t + 10, 2); }},
      {"scan_limit cutting chapters", [](Bytes& b, size_t) { put_word(b, 0x3A, 9); }, false},
      {"scan_limit of 0", [](Bytes& b, size_t) { put_word(b, 0x3A, 0); }, false},
      {"a subject list that starts inside a subject",
       [](Bytes& b, size_t) { put_word(b, 0x2D, b[0x2D] + (b[0x2E] << 8) + 3); }},
      {"the code region holding the chapter table",
       [](Bytes& b, size_t t) {
         Bytes entries(b.begin() + static_cast<long>(t), b.begin() + static_cast<long>(t) + 12);
         std::copy(entries.begin(), entries.end(), b.begin() + config_block_end);
         put_word(b, 0x40, config_block_end);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes(base.bytes().begin(), base.bytes().end());
    c.change(bytes, table);
    BookImage book(bytes);
    ASSERT_EQ(check_image(book), "");
    Rebuilt rebuilt = unpack_and_build(book);
    EXPECT_EQ(same_bytes(book, rebuilt.image), !c.afresh);
    expect_reads_the_same(book, rebuilt);
  }
}

// Lines at or past text_width, codes open at a line's end, long subjects and texts
// without their NUL are kept as stored, and the book still comes back byte for byte.
TEST(UnpackAnyBook, WhatAWellMadeBookWouldNotStoreComesBackExactly) {
  BookImage head = default_image_head();
  head.set_word(Field::text_width, 10);
  head.set_field_bytes(Field::line_label, bytes_of("LLLLLLL"));
  std::vector<BookChapter> chapters{
      {bytes_of(std::string(90, 's')), {bytes_of("a line wider than ten cells"), bytes_of("ends in #")}},
      {bytes_of("two"), {bytes_of("ends in a run \xE0"), bytes_of(std::string(10, 'x'))}},
  };
  WrittenImage written = write_image(head, chapters);
  ASSERT_EQ(written.error, "");
  BookImage book(written.value);
  ASSERT_EQ(check_image(book), "");
  Rebuilt rebuilt = unpack_and_build(book);
  EXPECT_TRUE(same_bytes(book, rebuilt.image));
  EXPECT_NE(rebuilt.source.find("@unpacked\n"), std::string::npos);
  EXPECT_EQ(rebuilt.source.find("@# "), std::string::npos);
}

// `base` with its chapter table replaced by `entries` (offset from the chapter text and
// line count) behind its end, and each subject read from a run of NULs.
BookImage with_table(const ProgramImage& base, const std::vector<std::pair<unsigned, unsigned>>& entries) {
  Bytes bytes(base.bytes().begin(), base.bytes().end());
  const size_t table = bytes.size();
  for (auto [offset, lines] : entries) {
    bytes.resize(bytes.size() + 4);
    put_word(bytes, bytes.size() - 4, offset);
    put_word(bytes, bytes.size() - 2, lines);
  }
  bytes.insert(bytes.end(), entries.size(), 0);
  put_word(bytes, 0x40, static_cast<unsigned>(table));
  put_word(bytes, 0x2D, static_cast<unsigned>(bytes.size() - entries.size()));
  put_word(bytes, 0x33, static_cast<unsigned>(entries.size()));
  return BookImage(bytes);
}

// Chapters on the same lines fit an image again only when they share them: thousands of
// chapters on the same three lines, and chapters that read overlapping stretches of one
// long chapter, each starting a line earlier than the one before.
TEST(UnpackAnyBook, ChaptersThatShareTheirLinesShareThemAgain) {
  const BookImage three = make_book(1, 3);
  std::vector<std::pair<unsigned, unsigned>> same;
  for (unsigned i = 0; i < 6000; ++i) same.emplace_back(0, 1 + i % 3);
  const BookImage long_one = make_book(1, [](unsigned) { return 1000u; }, [](ProgramImage& head) {
    head.set_word(Field::text_width, 30);
  });
  std::vector<std::pair<unsigned, unsigned>> stretches;
  const ProgramImage& book = long_one;
  for (unsigned i = 0; i < 12; ++i) {
    ChapterEntry first = book.find_chapter(0);
    BookImage reading = book;
    reading.set_word(Field::chapter_text, static_cast<uint16_t>(first.start));
    stretches.emplace_back(static_cast<unsigned>(reading.find_line(12 - i) - first.start), 980u);
  }
  for (const ProgramImage& shared : {with_table(three, same), with_table(long_one, stretches)}) {
    ASSERT_EQ(check_image(shared), "");
    Rebuilt rebuilt = unpack_and_build(shared);
    EXPECT_NE(rebuilt.source.find("chapters share lines"), std::string::npos);
    EXPECT_LE(rebuilt.image.size(), shared.size());
    expect_reads_the_same(shared, rebuilt);
  }
}

// `chapters` entries on one text of `lines` empty lines that begins on the subject list
// (each subject an empty string), chapter i from its line first(i) to the text's end.
BookImage on_one_text(unsigned chapters, unsigned lines, unsigned (*first)(unsigned)) {
  const BookImage base = make_book(1, 1);
  Bytes bytes(base.bytes().begin(), base.bytes().end());
  const size_t table = bytes.size();
  const size_t subjects = table + 4 * size_t{chapters};
  const size_t text_base = base.word(Field::text_base_offset);
  bytes.resize(subjects + std::max(chapters, lines), 0);
  for (unsigned i = 0; i < chapters; ++i) {
    put_word(bytes, table + 4 * i, static_cast<unsigned>(subjects - text_base + first(i)));
    put_word(bytes, table + 4 * i + 2, lines - first(i));
  }
  put_word(bytes, 0x40, static_cast<unsigned>(table));
  put_word(bytes, 0x2D, static_cast<unsigned>(subjects));
  put_word(bytes, 0x33, chapters);
  BookImage book(bytes);
  book.set_word(Field::scan_limit, static_cast<uint16_t>(lines));
  return book;
}

// Thousands of chapters reading one long text, as an unpacked book lays them out: its
// description and its source are the size of the image, not of the text each chapter
// repeats, and the chapters share the text again when built.
TEST(UnpackAnyBook, ThousandsOfChaptersOnOneTextStayTheSizeOfTheImage) {
  // 30,000 lines fit beside 8,000 entries only where the text overlaps the subjects,
  // which no source lays out: the book is described, and refused as a source in one line.
  const BookImage widest = on_one_text(8000, 30000, [](unsigned) { return 0u; });
  ASSERT_EQ(check_image(widest), "");
  BookInfo info = book_info(widest);
  EXPECT_TRUE(info.well_made) << info.text.substr(info.text.find("Check:"));
  EXPECT_NE(info.text.find("Chapters: 8000\n  1   30000 lines   30000 bytes  \n"), std::string::npos);
  EXPECT_EQ(unpack_book(widest).error, "this book cannot be laid out afresh: the book takes 70801 bytes; an image "
                                       "holds at most 65280");

  const BookImage same = on_one_text(8000, 12000, [](unsigned) { return 0u; });
  const BookImage staggered = on_one_text(8000, 12000, [](unsigned i) { return i % 100; });
  for (const ProgramImage* book : {&same, &staggered}) {
    ASSERT_EQ(check_image(*book), "");
    EXPECT_TRUE(book_info(*book).well_made);
    UnpackedBook unpacked = unpack_book(*book);
    ASSERT_EQ(unpacked.error, "");
    // A line of source for each line the image stores, and two for each chapter entry.
    EXPECT_LT(unpacked.source.size(), 8 * book->size()) << unpacked.source.substr(0, 2000);
    BuiltBook built = build_book(parse_plain_source(unpacked.source));
    ASSERT_TRUE(built.problems.empty()) << built.problems[0].message;
    BookImage rebuilt(built.image);
    for (unsigned i = 0; i < 8000; ++i) {
      const ChapterEntry was = book->find_chapter(i), is = rebuilt.find_chapter(i);
      ASSERT_EQ(is.lines, was.lines) << i;
      ASSERT_EQ(is.start - rebuilt.find_chapter(0).start, was.start - book->find_chapter(0).start) << i;
    }
  }
  // Chapters that begin inside another's lines, or read the same entry, read the same
  // when unpacked and built again: every screen and printout.
  const BookImage small = on_one_text(40, 300, [](unsigned i) { return i % 7 * 13; });
  Rebuilt rebuilt = unpack_and_build(small);
  EXPECT_NE(rebuilt.source.find("\n@same 1 14 287\n"), std::string::npos) << rebuilt.source;
  EXPECT_NE(rebuilt.source.find("\n@same 1\n"), std::string::npos) << rebuilt.source;
  expect_reads_the_same(small, rebuilt);
}

// A seeded stream of random books: contents with every kind of byte the encoding knows,
// settings anywhere in their range, and text data laid out in any order with gaps, parts
// shared and offsets moved. Only the books the loader accepts are unpacked.
class RandomBooks {
 public:
  explicit RandomBooks(uint32_t seed) : seed_(seed) {}

  unsigned below(unsigned n) { return n == 0 ? 0 : next() % n; }
  bool chance(unsigned percent) { return below(100) < percent; }

  Bytes text(unsigned longest) {
    static const std::string alphabet =
        std::string("  aZ.#~19BFx[]@\xE0\xE1\xE3\xE8\xE9\x30\x3F\x7E\x01\x09\x0D\xB3\xFF") + std::string(1, '\0');
    Bytes out;
    for (unsigned k = below(longest + 1); k > 0; --k) {
      uint8_t b = static_cast<uint8_t>(alphabet[below(static_cast<unsigned>(alphabet.size()))]);
      out.push_back(b == 0 ? 'n' : b);
    }
    return out;
  }

  // A book laid out by the writer, and whether it stays so.
  BookImage book(bool& as_written) {
    BookImage head = default_image_head();
    if (chance(50)) set_title(head, text(30));
    if (chance(30)) head.set_word(Field::text_width, static_cast<uint16_t>(1 + below(90)));
    if (chance(30)) head.set_byte(Field::display_flags, static_cast<uint8_t>(below(256)));
    if (chance(30)) head.set_word(Field::left_margin, static_cast<uint16_t>(below(20)));
    if (chance(30)) head.set_byte(Field::form_feeds, static_cast<uint8_t>(below(3)));
    if (chance(30)) head.set_byte(Field::print_all, static_cast<uint8_t>(below(2)));
    if (chance(20)) head.set_word(Field::printer_port, static_cast<uint16_t>(below(4)));
    if (chance(30)) head.set_word(Field::page_lines, static_cast<uint16_t>(1 + below(25)));
    if (chance(20)) head.set_byte(Field::in_chapter_view, static_cast<uint8_t>(below(2)));
    if (chance(20)) head.set_byte(Field::confirm_quit, 1);
    if (chance(20)) head.set_byte(Field::colours, static_cast<uint8_t>(below(256)));
    if (chance(10)) head.set_field_bytes(Field::plain_header, text(11));
    std::vector<BookChapter> chapters(1 + below(7));
    for (BookChapter& ch : chapters) {
      ch.subject = text(chance(10) ? 90 : 20);
      for (unsigned l = 1 + below(chance(20) ? 40 : 8); l > 0; --l) ch.lines.push_back(text(chance(10) ? 120 : 40));
    }
    WrittenImage written = write_image(head, chapters);
    Bytes bytes = std::move(written.value);
    as_written = true;
    if (chance(60)) {
      as_written = false;
      mangle(bytes, static_cast<unsigned>(chapters.size()));
    }
    BookImage image(bytes);
    if (chance(20)) image.set_word(Field::index_top, static_cast<uint16_t>(below(3)));
    if (chance(20)) image.set_word(Field::selection_row, static_cast<uint16_t>(1 + below(3)));
    return image;
  }

 private:
  uint32_t next() { return seed_ = seed_ * 1103515245u + 12345u, seed_ >> 8; }

  size_t word_at(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }

  void mangle(Bytes& b, unsigned count) {
    const size_t table = word_at(b, 0x40);
    if (chance(30)) put_word(b, 0x3A, below(static_cast<unsigned>(word_at(b, 0x3A) * 2 + 2)));  // scan_limit
    if (chance(30)) b.insert(b.end(), {'g', 'a', 'p', 0, 0xE0});
    if (chance(30)) {
      // The text data moved along, behind a gap of its own.
      Bytes gap = text(30);
      gap.push_back(0);
      b.insert(b.begin() + static_cast<long>(table) - 2, gap.begin(), gap.end());
      for (size_t field : {0x2D, 0x2F, 0x40}) put_word(b, field, static_cast<unsigned>(word_at(b, field) + gap.size()));
    }
    const size_t text_base = word_at(b, 0x2F);
    const size_t table_now = word_at(b, 0x40);
    for (unsigned i = 0; i < count; ++i) {
      if (!chance(30)) continue;
      // A chapter moved to some byte of the text, with any line count.
      put_word(b, table_now + 4 * i, below(static_cast<unsigned>(b.size() - text_base)));
      put_word(b, table_now + 4 * i + 2, 1 + below(12));
    }
    if (chance(20)) put_word(b, 0x2D, static_cast<unsigned>(word_at(b, 0x2D) + below(10)));
    if (chance(15)) put_word(b, 0x33, count + below(3));  // chapter_count
  }

  uint32_t seed_;
};

TEST(UnpackAnyBook, RandomBooksReadTheSame) {
  RandomBooks random(20261221);
  unsigned accepted = 0, afresh = 0;
  for (int n = 0; n < 450; ++n) {
    bool as_written = false;
    BookImage book = random.book(as_written);
    if (!check_image(book).empty()) continue;
    ++accepted;
    SCOPED_TRACE("book " + std::to_string(n));
    Rebuilt rebuilt = unpack_and_build(book);
    if (as_written) {
      EXPECT_TRUE(same_bytes(book, rebuilt.image)) << rebuilt.source;
    }
    if (!same_bytes(book, rebuilt.image)) ++afresh;
    expect_reads_the_same(book, rebuilt);
    if (::testing::Test::HasFailure()) break;
  }
  // The stream must reach both ways of unpacking often enough to mean something.
  EXPECT_GT(accepted, 300u);
  EXPECT_GT(afresh, 100u);
}

}  // namespace
}  // namespace quire
