// Documents far larger than a book source once could be: quire opens them, as text and
// gzipped, and Find reaches a word that only their last chapter holds.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/run_program.h"

namespace quire {
namespace {

using testing::run_program;
using testing::shell_quote;
using testing::temp_path;

constexpr const char* last_word = "quetzalcoatl";

// Sections of paragraphs, each under its underlined heading, until `bytes`; the last
// section alone holds `last_word`. Written a section at a time, never held whole.
template <typename Write>
void write_document(size_t bytes, Write&& write) {
  std::string section;
  size_t written = 0;
  for (unsigned s = 1; written < bytes; ++s) {
    section = "Section " + std::to_string(s) + " of the long text\n";
    section += std::string(section.size() - 1, '=') + "\n\n";
    for (int p = 1; p <= 40; ++p)
      section += "Paragraph " + std::to_string(p) + " of section " + std::to_string(s) +
                 " says what every paragraph here says, in words enough to fill a line.\n\n";
    written += section.size();
    write(section);
  }
  write("Last section\n============\n\nThe " + std::string(last_word) + " is found here alone.\n");
}

std::string find_keys(const std::string& word) {
  std::string keys = "/";
  for (char c : word) keys += std::string(",") + c;
  return keys + ",Enter";
}

// The first screen quire shows of `path` after Find of the last word.
std::string found_in(const std::string& path) {
  testing::ProgramResult r =
      run_program(shell_quote(QUIRE_BINARY) + " --keys '" + find_keys(last_word) + "' " + shell_quote(path));
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// The title of the volume shown names it as the last, "(N/N)".
bool shows_last_volume(const std::string& screen) {
  const size_t open = screen.find(" ("), slash = screen.find('/', open), close = screen.find(')', slash);
  if (open == std::string::npos || slash == std::string::npos || close == std::string::npos) return false;
  return screen.substr(open + 2, slash - open - 2) == screen.substr(slash + 1, close - slash - 1);
}

TEST(LargeDocument, ThreeHundredMegabytesOfTextOpenAndFindReachesTheLastChapter) {
  const std::string path = temp_path("large.txt");
  {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    write_document(size_t{300} << 20, [&](const std::string& s) { std::fwrite(s.data(), 1, s.size(), out); });
    std::fclose(out);
  }
  ASSERT_GT(std::filesystem::file_size(path), size_t{300} << 20);
  const std::string screen = found_in(path);
  std::filesystem::remove(path);
  EXPECT_NE(screen.find(last_word), std::string::npos) << screen;
  EXPECT_TRUE(shows_last_volume(screen)) << screen;
}

TEST(LargeDocument, AGzippedTextThatUnpacksPastThirtyTwoMegabytesOpens) {
  const std::string path = temp_path("large.txt.gz");
  {
    gzFile out = gzopen(path.c_str(), "wb1");
    ASSERT_NE(out, nullptr);
    write_document(size_t{40} << 20,
                   [&](const std::string& s) { gzwrite(out, s.data(), static_cast<unsigned>(s.size())); });
    gzclose(out);
  }
  const std::string screen = found_in(path);
  EXPECT_NE(screen.find(last_word), std::string::npos) << screen;
  EXPECT_TRUE(shows_last_volume(screen)) << screen;
}

}  // namespace
}  // namespace quire
