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

// A volume carries the chapters before it in the book; one that does not (a volume made
// before they were carried, or a book that is no volume) says nothing of them.
TEST(VolumeMark, AVolumeCarriesTheChaptersBeforeIt) {
  BookImage image = default_image_head();
  EXPECT_EQ(chapters_before_volume(image), std::nullopt);  // the classic fields' own values
  set_volume_mark(image, {77, 2, 3});
  EXPECT_EQ(chapters_before_volume(image), std::nullopt);
  for (uint32_t chapters : {0u, 65535u, 65536u, 100000u, 0xFFFFFFFFu}) {
    set_chapters_before_volume(image, chapters);
    EXPECT_EQ(chapters_before_volume(image), chapters);
  }
  set_volume_mark(image, {});
  EXPECT_EQ(chapters_before_volume(image), std::nullopt);
}

}  // namespace
}  // namespace quire
