// The configuration block, the image writer's layout and the three lookups.
#include <gtest/gtest.h>

#include "bind/images/image_writer.h"
#include "host/volume_mark.h"
#include "image/line_starts.h"
#include "support/random_lines.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;
using testing::make_book;

TEST(FieldTable, NamesFindTheirFields) {
  EXPECT_EQ(find_field("scan_limit"), Field::scan_limit);
  EXPECT_EQ(field_info(Field::screen_origin).offset, 0x02EF);
  EXPECT_EQ(field_info(Field::quit_box).width, 53);
  EXPECT_FALSE(find_field("no_such_field"));
}

TEST(ImageWriter, DefaultsSitAtTheirOffsets) {
  BookImage head = default_image_head();
  EXPECT_EQ(head.at(0), 0xE9);
  EXPECT_EQ(head.word_at(1) + 3, config_block_end);  // the jump lands on the code region
  EXPECT_EQ(head.at(0x28), 0x1B);
  EXPECT_EQ(head.word(Field::dialog_anchor), 0x086E);
  EXPECT_EQ(head.word(Field::reserved_006A), 0x4220);
  EXPECT_EQ(head.word(Field::index_help_pos), 0x0F1C);
  EXPECT_EQ(head.word(Field::chapter_help_long_pos), 0x0F0A);
  EXPECT_EQ(head.word(Field::chapter_help_short_pos), 0x0F22);
  EXPECT_EQ(head.byte(Field::display_flags), 0x03);
  EXPECT_EQ(head.colour(4), 0x30);
  EXPECT_EQ(head.byte(Field::retries_left), 3);
  auto quit_box = head.field_bytes(Field::quit_box);
  EXPECT_EQ(quit_box[0], 0xDA);
  EXPECT_EQ(quit_box[14], 0xBF);
  EXPECT_EQ(quit_box[15], 0);
  EXPECT_EQ(quit_box[52], 0);
}

TEST(ImageWriter, CentresTitleByVisibleLength) {
  BookImage head = default_image_head();
  set_title(head, bytes_of(" #4" + std::string(27, 'x') + "#0 "));  // 29 visible cells
  EXPECT_EQ(head.word(Field::title_pos), 0x0032);
}

TEST(ImageWriter, LaysOutTextDataBehindTheCode) {
  BookImage image = make_book(3, [](unsigned c) { return c + 1; });
  size_t table = image.word(Field::chapter_table_offset);
  EXPECT_EQ(image.word_at(table - 2), 0);
  EXPECT_EQ(image.word(Field::subject_list_offset), table + 3 * 4 + 2);
  EXPECT_EQ(image.word(Field::chapter_count), 3);
  EXPECT_EQ(image.at(image.size() - 1), 0);
  // The subject list (3 x "Subject N" and NUL) is longer than the longest chapter (18).
  EXPECT_EQ(image.word(Field::scan_limit), 30);
}

TEST(ImageWriter, RefusesBooksItCannotLayOut) {
  BookImage head = default_image_head();
  EXPECT_FALSE(write_image(head, {}).error.empty());
  std::vector<BookChapter> empty_chapter{{bytes_of("s"), {}}};
  EXPECT_NE(write_image(head, empty_chapter).error.find("no lines"), std::string::npos);
  std::vector<BookChapter> huge{{bytes_of("s"), std::vector<Bytes>(700, Bytes(100, 'x'))}};
  EXPECT_NE(write_image(head, huge).error.find("at most"), std::string::npos);
}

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

TEST(VolumeMark, ReadsBackWhatWasWrittenAndZerosAreNoVolume) {
  BookImage image = default_image_head();
  EXPECT_FALSE(volume_mark(image).is_volume());
  const VolumeMark mark{document_number("a document"), 2, 3};
  set_volume_mark(image, mark);
  const VolumeMark read = volume_mark(image);
  EXPECT_EQ(read.document, mark.document);
  EXPECT_EQ(read.number, 2);
  EXPECT_EQ(read.count, 3);
  EXPECT_TRUE(read.same_split(mark));
  EXPECT_FALSE(read.same_split({mark.document + 1, 1, 3}));
  EXPECT_FALSE(read.same_split({mark.document, 1, 4}));
  EXPECT_NE(document_number(""), 0u);
}

}  // namespace
}  // namespace quire
