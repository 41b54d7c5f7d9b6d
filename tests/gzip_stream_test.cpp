// A gzipped file read as what it holds.
#include <gtest/gtest.h>

#include <string>

#include "bind/documents/gzip_stream.h"
#include "support/bind_support.h"

namespace quire::testing {
namespace {

TEST(GzipStream, ReadAsWhatItHolds) {
  ScratchDir dir;
  write_file(dir / "a", "first member\n");
  write_file(dir / "b", std::string(5000, 'x'));
  ASSERT_EQ(run_program("cd " + shell_quote(dir.str()) + " && gzip -c a >ab.gz && gzip -c b >>ab.gz && " +
                        "head -c 30 ab.gz >cut.gz")
                .status,
            0);
  const std::string both = read_file(dir / "ab.gz");
  ASSERT_TRUE(is_gzip(both));
  Result<std::string> whole = gunzip(both, 1 << 20);
  EXPECT_EQ(whole.error, "");
  EXPECT_EQ(whole.value, "first member\n" + std::string(5000, 'x'));
  // Past the limit the unpacking stops: a small file that would unpack to gigabytes.
  Result<std::string> capped = gunzip(both, 4096);
  EXPECT_NE(capped.error.find("too large"), std::string::npos) << capped.error;
  EXPECT_EQ(capped.value, "");
  EXPECT_EQ(gunzip(read_file(dir / "cut.gz"), 1 << 20).error, "the gzip stream is cut short");
  EXPECT_FALSE(is_gzip("plain text"));
}

}  // namespace
}  // namespace quire::testing
