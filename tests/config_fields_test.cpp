// The table of configuration fields: every name finds its field.
#include <gtest/gtest.h>

#include "bind/bytes.h"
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

}  // namespace
}  // namespace quire
