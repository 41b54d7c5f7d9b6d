// The page's font is made at build time from the VGA console fonts: merged by their
// Unicode tables into all 256 glyphs of code page 437, or refused, naming each missing.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace quire::testing {
namespace {

const std::string tool = QUIRE_PAGE_FONT_BINARY;
const std::string fonts = std::string(QUIRE_CONSOLE_FONTS) + "/";

std::string rows_of(const std::string& font, unsigned byte) { return font.substr(byte * 16, 16); }

TEST(PageFont, MergesFontsByUnicodeIntoCodePage437) {
  const std::string out = temp_path("cp437.bin");
  ProgramResult r = run_program(shell_quote(tool) + " " + shell_quote(out) + " " + shell_quote(fonts + "FullGreek-VGA16.psf.gz") +
                                " " + shell_quote(fonts + "Lat15-VGA16.psf.gz"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string font = read_file(out);
  ASSERT_EQ(font.size(), 4096u);
  EXPECT_EQ(rows_of(font, 0), std::string(16, '\0'));     // NUL shows as a blank
  EXPECT_EQ(rows_of(font, ' '), std::string(16, '\0'));
  EXPECT_EQ(rows_of(font, 0xDB), std::string(16, '\xFF'));  // the full block
  // The frame's lines run through the cell, so neighbours join: ─ fills a row, │ a column.
  const std::string across = rows_of(font, 0xC4), down = rows_of(font, 0xB3);
  EXPECT_NE(across.find('\xFF'), std::string::npos);
  unsigned column = 0xFF;
  for (char row : down) column &= static_cast<unsigned char>(row);
  EXPECT_NE(column, 0u);
  // Letters differ from each other (no glyph stands in for another), å from Lat15.
  EXPECT_NE(rows_of(font, 'A'), rows_of(font, 'B'));
  EXPECT_NE(rows_of(font, 0x86), rows_of(font, 'a'));
  EXPECT_NE(rows_of(font, 0x86), std::string(16, '\0'));
}

TEST(PageFont, RefusesWhenAGlyphIsStillMissing) {
  const std::string out = temp_path("partial.bin");
  ProgramResult r = run_program(shell_quote(tool) + " " + shell_quote(out) + " " + shell_quote(fonts + "FullGreek-VGA16.psf.gz"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("byte 0x86 (U+00E5)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("4 glyphs of code page 437 missing"), std::string::npos) << r.err;
  EXPECT_NE(run_program("test -e " + shell_quote(out)).status, 0);  // nothing written

  const std::string not_a_font = temp_path("not-a-font.gz");
  ASSERT_EQ(run_program("echo hello | gzip > " + shell_quote(not_a_font)).status, 0);
  r = run_program(shell_quote(tool) + " " + shell_quote(out) + " " + shell_quote(not_a_font));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("it is not a PSF font"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace quire::testing
