// The image's three lookups: a chapter's subject, its lines and where each line starts,
// within the bounds the image sets.
#include <gtest/gtest.h>

#include "bind/images/image_head.h"
#include "bind/images/image_writer.h"
#include "host/volume_mark.h"
#include "image/line_starts.h"
#include "support/random_lines.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;
using testing::make_book;


TEST(Lookups, FindSubjectsChaptersAndLines) {
  BookImage image = make_book(5, [](unsigned c) { return c == 2 ? 4u : 2u; });
  size_t s0 = image.find_subject(0);
  EXPECT_EQ(s0, image.word(Field::subject_list_offset));
  size_t last = image.find_subject(4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image.bytes()[last])), "Subject 5");

  ChapterEntry third = image.find_chapter(2);
  EXPECT_EQ(third.lines, 4);
  image.set_word(Field::chapter_text, static_cast<uint16_t>(third.start));
  EXPECT_EQ(image.find_line(0), third.start);
  size_t l3 = image.find_line(3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image.bytes()[l3])), "c3 l4");
}

TEST(Lookups, EmptyLinesCountAndScansStopAtTheirBound) {
  BookImage head = default_image_head();
  std::vector<BookChapter> book{{bytes_of("s"), {Bytes{}, Bytes{}, bytes_of("x")}}};
  BookImage image(write_image(head, book).value);
  ChapterEntry ch = image.find_chapter(0);
  image.set_word(Field::chapter_text, static_cast<uint16_t>(ch.start));
  EXPECT_EQ(image.find_line(2), ch.start + 2);
  // With a bound of 1 byte, a lookup stops after one byte whatever it seeks.
  image.set_word(Field::scan_limit, 1);
  EXPECT_EQ(image.find_line(2), ch.start + 1);
  // Past the image's end a lookup stops there.
  image.set_word(Field::scan_limit, 0xFFFF);
  EXPECT_EQ(image.find_line(60000), image.size());
}

// The table of line starts finds every line where the plain scan from the chapter's
// start does: in chapters short and long (one line past a stride and 40,000 one-byte
// lines, where the stride doubles), under bounds that cut a chapter short, for lines past
// its end, and where the chapter text begins in the configuration block itself.
TEST(Lookups, TheTableOfLineStartsFindsWhatTheScanFinds) {
  testing::RandomLines lines(2026);
  uint32_t seed = 99;
  auto draw = [&seed](uint32_t below) { return seed = seed * 1664525u + 1013904223u, (seed >> 8) % below; };
  for (unsigned book = 0; book < 40; ++book) {
    std::vector<BookChapter> chapters;
    for (unsigned c = 0, n = book == 0 ? 1 : 1 + draw(3); c < n; ++c) {
      unsigned count = book == 0 ? 40000 : c == 0 ? 33 : 1 + draw(book % 4 == 0 ? 2500 : 200);
      BookChapter chapter{bytes_of("s"), {}};
      for (unsigned l = 0; l < count; ++l) chapter.lines.push_back(book == 0 ? Bytes{} : lines.next(book % 3 == 0 ? 1 : 11));
      chapters.push_back(std::move(chapter));
    }
    WrittenImage written = write_image(default_image_head(), chapters);
    ASSERT_EQ(written.error, "");
    BookImage image(std::move(written.value));
    const uint16_t full_limit = image.word(Field::scan_limit);
    for (unsigned trial = 0; trial < 12; ++trial) {
      ChapterEntry chapter = image.find_chapter(draw(static_cast<uint32_t>(chapters.size())));
      uint16_t text = static_cast<uint16_t>(trial == 11 ? draw(config_block_end) : chapter.start);
      uint16_t limit = trial % 3 == 0 ? static_cast<uint16_t>(draw(full_limit + 1u)) : full_limit;
      image.set_word(Field::chapter_text, text);
      image.set_word(Field::chapter_lines, chapter.lines);
      image.set_word(Field::scan_limit, limit);
      LineStarts table;
      table.build(image);
      for (unsigned probe = 0; probe < 60; ++probe) {
        unsigned j = probe < 3 ? chapter.lines - probe % 2 + probe / 2 : draw(chapter.lines + 70u);
        ASSERT_EQ(table.find_line(image, j), image.find_line(j))
            << "book " << book << ", chapter at " << text << " of " << chapter.lines << " lines, scan_limit "
            << limit << ", line " << j;
      }
    }
  }
  // A table built for one chapter and asked about another answers for the other.
  BookImage image = make_book(3, [](unsigned i) { return 40u + i; });
  LineStarts table;
  image.set_word(Field::chapter_text, static_cast<uint16_t>(image.find_chapter(0).start));
  table.build(image);
  image.set_word(Field::chapter_text, static_cast<uint16_t>(image.find_chapter(2).start));
  EXPECT_EQ(table.find_line(image, 35), image.find_line(35));
}

}  // namespace
}  // namespace quire
