// A gzipped file read as what it holds.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

#include "bind/documents/gzip_stream.h"
#include "support/bind_support.h"
#include "support/run_program.h"

namespace quire::testing {
namespace {

// `read` run with the folder as the working one, so that the names it reads are short.
template <typename Read>
auto run_in(const ScratchDir& dir, Read read) {
  const std::string before = std::filesystem::current_path();
  std::filesystem::current_path(dir.str());
  auto got = read();
  std::filesystem::current_path(before);
  return got;
}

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

// A file and standard input are unpacked as they are read: what they hold is bounded,
// and bytes after the last member are counted, left out, and said once.
TEST(GzipStream, InputIsUnpackedAsItIsRead) {
  ScratchDir dir;
  write_file(dir / "a", "first member\n");
  ASSERT_EQ(run_program("cd " + shell_quote(dir.str()) + " && gzip -c a >a.gz && cp a.gz trailing.gz && " +
                        "printf 'junk' >>trailing.gz && head -c 30 a.gz >cut.gz")
                .status,
            0);
  struct Case {
    const char* file;
    size_t limit;
    const char* text;
    size_t trailing;
    const char* error;
  } cases[] = {
      {"a", 1 << 20, "first member\n", 0, ""},
      {"a.gz", 1 << 20, "first member\n", 0, ""},
      {"trailing.gz", 1 << 20, "first member\n", 4, ""},
      {"cut.gz", 1 << 20, "", 0, "cut.gz: the gzip stream is cut short"},
      {"a.gz", 4, "", 0, "a.gz: holds more than 0 MiB, too large for a book source"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    UnpackedInput got = run_in(dir, [&] { return read_unpacked(c.file, c.limit); });
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(got.bytes, c.text);
    EXPECT_EQ(got.trailing, c.trailing);
    EXPECT_EQ(got.gzipped, c.error[0] == '\0' && std::string(c.file).ends_with(".gz"));
  }
  EXPECT_EQ(trailing_bytes_warning(4), "4 bytes after the gzip stream's end, left out");
}

// An endless gzip on a pipe, one member after another, each a mebibyte of text: the
// reading stops as soon as what it unpacked passes its bound, long before the compressed
// bytes would (they are about a thousandth of it).
TEST(GzipStream, AnEndlessGzipOnAPipeIsRefusedByWhatItHolds) {
  ProgramResult member = run_program("head -c 1048576 /dev/zero | tr '\\0' y | gzip -1");
  ASSERT_EQ(member.status, 0);
  ASSERT_LT(member.out.size(), 8192u);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::signal(SIGPIPE, SIG_IGN);
  size_t written = 0;
  // Bounded whatever the reading does: 16 MiB of members would unpack to 16 GiB.
  std::thread writer([&] {
    while (written < (size_t{16} << 20) && ::write(fds[1], member.out.data(), member.out.size()) > 0)
      written += member.out.size();
    ::close(fds[1]);
  });
  constexpr size_t limit = size_t{4} << 20;
  UnpackedInput got = read_unpacked("/dev/fd/" + std::to_string(fds[0]), limit);
  ::close(fds[0]);
  writer.join();
  EXPECT_EQ(got.error, "/dev/fd/" + std::to_string(fds[0]) + ": holds more than 4 MiB, too large for a book source");
  EXPECT_EQ(got.bytes, "");
  // Five members unpack past 4 MiB; the pipe holds some more before the reading stops.
  EXPECT_LT(written, 5 * member.out.size() + (size_t{1} << 20));
}

}  // namespace
}  // namespace quire::testing
