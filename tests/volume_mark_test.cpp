// The mark that makes a book a volume of a split document.
#include <gtest/gtest.h>

#include "bind/images/image_head.h"
#include "host/volume_mark.h"
#include "image/line_starts.h"
#include "support/random_lines.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;
using testing::make_book;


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
