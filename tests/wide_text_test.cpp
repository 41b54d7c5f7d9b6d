// Documents in UTF-16 and UTF-32 behind their byte-order mark: text, though their
// characters hold NUL bytes, read as the same document in UTF-8 is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/documents/source_input.h"
#include "support/bind_support.h"

namespace quire::testing {
namespace {

using namespace std::string_literals;

TEST(WideText, IsReadAsUtf8WithoutItsMark) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string utf8;
  };
  const std::vector<Case> cases{
      {"UTF-16LE", "\xFF\xFE" "C\0a\0f\0\xE9\0"s, "Caf\xC3\xA9"},
      {"UTF-16BE", "\xFE\xFF" "\0C\0a\0f\0\xE9"s, "Caf\xC3\xA9"},
      {"UTF-32LE", "\xFF\xFE\0\0" "C\0\0\0\x80\xF6\x01\0"s, "C\xF0\x9F\x9A\x80"},
      {"UTF-32BE", "\0\0\xFE\xFF" "\0\0\0C\0\x01\xF6\x80"s, "C\xF0\x9F\x9A\x80"},
      // A character beyond the first 65,536 is a surrogate pair in UTF-16.
      {"a pair", "\xFF\xFE" "\x3D\xD8\x80\xDE"s, "\xF0\x9F\x9A\x80"},
      // What is no character reads as U+FFFD: half a pair, a unit beyond Unicode, an
      // odd byte at the end.
      {"half a pair", "\xFF\xFE" "\x3D\xD8" "x\0"s, "\xEF\xBF\xBDx"},
      {"beyond Unicode", "\xFF\xFE\0\0" "\0\0\x11\0"s, "\xEF\xBF\xBD"},
      {"an odd last byte", "\xFE\xFF" "\0xy"s, "x\xEF\xBF\xBD"},
      // Without a mark, text is left as it is, NUL bytes and all.
      {"no mark", "C\0a\0"s, "C\0a\0"s},
      {"UTF-8's mark", "\xEF\xBB\xBFok", "\xEF\xBB\xBFok"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(has_wide_byte_order_mark(c.bytes), c.utf8 != c.bytes) << c.what;
    EXPECT_EQ(utf8_of_wide_text(c.bytes), c.utf8) << c.what;
  }
}

// The document in UTF-16 or UTF-32, bound by quire-bind and opened by quire: the same
// book and the same screen as the document in UTF-8.
TEST(WideText, ADocumentInUtf16OrUtf32IsTheSameBook) {
  ScratchDir dir;
  const std::string md = "# Notes\n\n## Caf\xC3\xA9\n\nText \xF0\x9F\x9A\x80 and \xD0\x96.\n\n## Second\n\nMore.\n";
  write_file(dir / "notes.md", md);
  const auto in = [&](const char* cd) { return "cd " + shell_quote(dir.str()) + " && " + cd; };
  const auto bound = [&](const std::string& file) {
    ProgramResult r = run_program(in("") + shell_quote(bind_tool()) + " build " + file + " -o " + file + ".book");
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    return read_file(dir / (file + ".book"));
  };
  const auto screen = [&](const std::string& file) {
    ProgramResult r = run_program(in("") + shell_quote(reader_tool()) + " --keys Enter " + file);
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    return r.out;
  };
  const std::string book = bound("notes.md"), shown = screen("notes.md");
  ASSERT_NE(shown.find("Caf\xC3\xA9"), std::string::npos) << shown;
  for (const char* encoding : {"UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"}) {
    SCOPED_TRACE(encoding);
    const std::string file = std::string("notes-") + encoding + ".md";
    // iconv writes a mark for the byte order it was not told: it is given the order.
    ASSERT_EQ(run_program(in("") + "{ printf '\\357\\273\\277'; cat notes.md; } | iconv -f UTF-8 -t " + encoding +
                          " >" + file).status, 0);
    ASSERT_TRUE(has_wide_byte_order_mark(read_file(dir / file)));
    EXPECT_EQ(bound(file), book);
    EXPECT_EQ(screen(file), shown);
  }
}

}  // namespace
}  // namespace quire::testing
