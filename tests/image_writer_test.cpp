// The image writer: its defaults at their offsets, the title centred, the text laid out
// behind the code, and the books it cannot lay out refused.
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
  EXPECT_FALSE(write_image(head, std::span<const BookChapter>()).error.empty());
  std::vector<BookChapter> empty_chapter{{bytes_of("s"), {}}};
  EXPECT_NE(write_image(head, empty_chapter).error.find("no lines"), std::string::npos);
  std::vector<BookChapter> huge{{bytes_of("s"), std::vector<Bytes>(700, Bytes(100, 'x'))}};
  EXPECT_NE(write_image(head, huge).error.find("at most"), std::string::npos);
}

}  // namespace
}  // namespace quire
