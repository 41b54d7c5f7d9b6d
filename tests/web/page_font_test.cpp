// The page's font is made at build time from the VGA console fonts: merged by their
// Unicode tables into all 256 glyphs of code page 437, or refused, naming each missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/utf8.h"
#include "screen/cp437.h"
#include "support/run_program.h"

namespace quire::testing {
namespace {

const std::string tool = QUIRE_PAGE_FONT_BINARY;
const std::string fonts = std::string(QUIRE_CONSOLE_FONTS) + "/";

std::string rows_of(const std::string& font, unsigned byte) { return font.substr(byte * 16, 16); }

TEST(PageFont, MergesFontsByUnicodeIntoCodePage437) {
  const std::string out = temp_path("cp437.bin");
  ProgramResult r = run_program(shell_quote(tool) + " 437 " + shell_quote(out) + " " + shell_quote(fonts + "FullGreek-VGA16.psf.gz") +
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

// A gzipped PSF2 font of code page 437's 256 glyphs, each glyph's first row its byte and
// the rest `mark`, its Unicode table giving each its character; `lacking` has none.
std::string psf2_font(const std::string& name, uint8_t mark, int lacking = -1) {
  std::string font;
  auto le32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) font.push_back(static_cast<char>(v >> (8 * k)));
  };
  for (uint32_t v : {0x864AB572u, 0u, 32u, 1u, 256u, 16u, 16u, 8u}) le32(v);
  for (int g = 0; g < 256; ++g) {
    font.push_back(static_cast<char>(g));
    font.append(15, static_cast<char>(mark));
  }
  for (int g = 0; g < 256; ++g) {
    if (g != lacking) append_utf8(font, cp437_glyph(static_cast<uint8_t>(g)));
    font.push_back('\xFF');
  }
  const std::string path = temp_path(name);
  write_file(path, font);
  EXPECT_EQ(run_program("gzip -f " + shell_quote(path)).status, 0);
  return path + ".gz";
}

// Where two fonts both have a byte's glyph, the first named gives it; the next fills in
// only what the first lacks.
TEST(PageFont, TheFirstFontThatHasAGlyphGivesIt) {
  const std::string a = psf2_font("first.psf", 0xA0), b = psf2_font("second.psf", 0xB0);
  const std::string a_without_a = psf2_font("lacking.psf", 0xC0, 'A');
  const std::string out = temp_path("merged.bin");
  struct Case {
    std::string fonts;
    uint8_t mark_of_a, mark_of_b;  // the marks the glyphs of 'A' and 'B' come with
  };
  for (const Case& c : {Case{shell_quote(a) + " " + shell_quote(b), 0xA0, 0xA0},
                        Case{shell_quote(b) + " " + shell_quote(a), 0xB0, 0xB0},
                        Case{shell_quote(a_without_a) + " " + shell_quote(b), 0xB0, 0xC0}}) {
    ProgramResult r = run_program(shell_quote(tool) + " 437 " + shell_quote(out) + " " + c.fonts);
    ASSERT_EQ(r.status, 0) << c.fonts << "\n" << r.err;
    const std::string font = read_file(out);
    ASSERT_EQ(font.size(), 4096u);
    EXPECT_EQ(rows_of(font, 'A'), "A" + std::string(15, static_cast<char>(c.mark_of_a))) << c.fonts;
    EXPECT_EQ(rows_of(font, 'B'), "B" + std::string(15, static_cast<char>(c.mark_of_b))) << c.fonts;
  }
}

// Each other page's font from the fonts the build names: its letters where 437 has other
// glyphs, and below 0x80 the same glyphs as 437's.
TEST(PageFont, MakesEveryOtherPagesFontFromTheConsoleFonts) {
  const std::string all = shell_quote(fonts + "FullGreek-VGA16.psf.gz") + " " + shell_quote(fonts + "Lat15-VGA16.psf.gz") +
                          " " + shell_quote(fonts + "Lat2-VGA16.psf.gz") + " " + shell_quote(fonts + "FullCyrSlav-VGA16.psf.gz");
  const std::string pc_out = temp_path("pc.bin");
  ASSERT_EQ(run_program(shell_quote(tool) + " 437 " + shell_quote(pc_out) + " " + all).status, 0);
  const std::string pc = read_file(pc_out);
  struct Case {
    const char* page;
    unsigned byte, like_in_437;  // a glyph of the page, and the byte 437 draws it at (0: none)
  };
  for (const Case& c : {Case{"850", 0xC7, 0}, Case{"850", 0x82, 0x82}, Case{"852", 0x8B, 0}, Case{"866", 0x86, 0},
                        Case{"866", 0xB3, 0xB3}, Case{"737", 0x91, 0xE4}}) {
    SCOPED_TRACE(c.page);
    const std::string out = temp_path(std::string(c.page) + ".bin");
    const ProgramResult r = run_program(shell_quote(tool) + " " + c.page + " " + shell_quote(out) + " " + all);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string font = read_file(out);
    ASSERT_EQ(font.size(), 4096u);
    EXPECT_EQ(font.substr(0, 2048), pc.substr(0, 2048));
    if (c.like_in_437) EXPECT_EQ(rows_of(font, c.byte), rows_of(pc, c.like_in_437));
    else EXPECT_NE(rows_of(font, c.byte), rows_of(pc, c.byte));
  }
}

TEST(PageFont, RefusesWhenAGlyphIsStillMissing) {
  const std::string out = temp_path("partial.bin");
  ProgramResult r = run_program(shell_quote(tool) + " 437 " + shell_quote(out) + " " + shell_quote(fonts + "FullGreek-VGA16.psf.gz"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("byte 0x86 of code page 437 (U+00E5)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("4 glyphs of code page 437 missing"), std::string::npos) << r.err;
  r = run_program(shell_quote(tool) + " 866 " + shell_quote(out) + " " + shell_quote(fonts + "FullGreek-VGA16.psf.gz") + " " +
                  shell_quote(fonts + "Lat15-VGA16.psf.gz"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("byte 0x81 of code page 866 (U+0411)"), std::string::npos) << r.err;
  EXPECT_EQ(run_program(shell_quote(tool) + " 1251 " + shell_quote(out) + " " + shell_quote(fonts + "Lat15-VGA16.psf.gz")).status, 2);
  EXPECT_NE(run_program("test -e " + shell_quote(out)).status, 0);  // nothing written

  const std::string not_a_font = temp_path("not-a-font.gz");
  ASSERT_EQ(run_program("echo hello | gzip > " + shell_quote(not_a_font)).status, 0);
  r = run_program(shell_quote(tool) + " 437 " + shell_quote(out) + " " + shell_quote(not_a_font));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("it is not a PSF font"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace quire::testing
