// Writes the web page's font of a code page at build time: its 256 glyphs as 8x16
// bitmaps, one byte a row, 4,096 bytes in screen-byte order. They come from the VGA
// console fonts (PSF, gzipped), merged by the Unicode tables the fonts carry: the first
// font that has a byte's glyph gives it. No one font has all 256, so the build names
// several, and fails, naming each, when a glyph is still missing.
//   quire_page_font PAGE OUT FONT.psf.gz...   (PAGE: 437, 850, 852, 866 or 737)
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "screen/code_page.h"

namespace {

constexpr size_t glyph_rows = 16;
using Glyph = std::array<uint8_t, glyph_rows>;

struct PsfFont {
  std::map<char32_t, Glyph> by_unicode;
};

std::optional<std::string> gunzipped(const std::string& path) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) return std::nullopt;
  std::string bytes;
  char block[16384];
  int n;
  while ((n = gzread(in, block, sizeof block)) > 0) bytes.append(block, static_cast<size_t>(n));
  const bool ok = n == 0;
  gzclose(in);
  if (!ok) return std::nullopt;
  return bytes;
}

uint32_t le32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// One code point of a PSF2 table's UTF-8, or nothing where the bytes are not UTF-8.
std::optional<char32_t> utf8_at(const std::string& b, size_t& at, size_t end) {
  const uint8_t lead = static_cast<uint8_t>(b[at++]);
  if (lead < 0x80) return lead;
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0 || at + static_cast<size_t>(more) > end) return std::nullopt;
  char32_t c = lead & (0x3F >> more);
  for (int k = 0; k < more; ++k) c = c << 6 | (static_cast<uint8_t>(b[at++]) & 0x3F);
  return c;
}

// PSF1 (8 pixels wide) and PSF2 fonts 8 pixels wide and 16 high, with a Unicode table.
// A glyph's table entry lists the code points it shows; sequences after the entry's
// sequence mark (combining forms) are passed over.
std::optional<PsfFont> read_psf(const std::string& b, std::string& why) {
  size_t glyphs = 0, header = 0, size = 0, height = 0;
  bool psf2 = false;
  if (b.size() >= 4 && static_cast<uint8_t>(b[0]) == 0x36 && static_cast<uint8_t>(b[1]) == 0x04) {
    const uint8_t mode = static_cast<uint8_t>(b[2]);
    if (!(mode & 0x02)) return why = "it has no Unicode table", std::nullopt;
    glyphs = mode & 0x01 ? 512 : 256;
    header = 4;
    size = height = static_cast<uint8_t>(b[3]);
  } else if (b.size() >= 32 && le32(b, 0) == 0x864AB572) {
    psf2 = true;
    if (!(le32(b, 12) & 1)) return why = "it has no Unicode table", std::nullopt;
    header = le32(b, 8);
    glyphs = le32(b, 16);
    size = le32(b, 20);
    height = le32(b, 24);
    if (le32(b, 28) != 8) return why = "its glyphs are not 8 pixels wide", std::nullopt;
  } else {
    return why = "it is not a PSF font", std::nullopt;
  }
  if (height != glyph_rows || size != glyph_rows) return why = "its glyphs are not 16 rows high", std::nullopt;
  if (header + glyphs * size > b.size()) return why = "it is cut short", std::nullopt;

  PsfFont font;
  size_t at = header + glyphs * size;
  for (size_t g = 0; g < glyphs; ++g) {
    Glyph glyph;
    for (size_t r = 0; r < glyph_rows; ++r) glyph[r] = static_cast<uint8_t>(b[header + g * size + r]);
    bool in_sequence = false;
    while (true) {
      if (psf2) {
        if (at >= b.size()) return why = "its Unicode table is cut short", std::nullopt;
        const uint8_t lead = static_cast<uint8_t>(b[at]);
        if (lead == 0xFF) { ++at; break; }
        if (lead == 0xFE) { ++at; in_sequence = true; continue; }
        std::optional<char32_t> c = utf8_at(b, at, b.size());
        if (!c) return why = "its Unicode table is not UTF-8", std::nullopt;
        if (!in_sequence) font.by_unicode.emplace(*c, glyph);
      } else {
        if (at + 2 > b.size()) return why = "its Unicode table is cut short", std::nullopt;
        const char32_t c = static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
        at += 2;
        if (c == 0xFFFF) break;
        if (c == 0xFFFE) { in_sequence = true; continue; }
        if (!in_sequence) font.by_unicode.emplace(c, glyph);
      }
    }
  }
  return font;
}

// The code points a font may show a screen byte's glyph by: its own, and for the two
// pointers the forms the VGA fonts use.
std::vector<char32_t> looked_up_as(quire::CodePage page, uint8_t byte) {
  const char32_t c = quire::code_page_glyph(page, byte);
  if (c == U'\u25BA') return {c, U'\u25B6'};
  if (c == U'\u25C4') return {c, U'\u25C0'};
  return {c};
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<quire::CodePage> page = argc < 4 ? std::nullopt : quire::code_page_numbered(std::atoi(argv[1]));
  if (!page) {
    std::fprintf(stderr, "usage: quire_page_font PAGE OUT FONT.psf.gz...\n");
    return 2;
  }
  const unsigned number = quire::code_page_number(*page);
  std::vector<PsfFont> fonts;
  for (int k = 3; k < argc; ++k) {
    std::optional<std::string> bytes = gunzipped(argv[k]);
    std::string why = "it cannot be read";
    std::optional<PsfFont> font = bytes ? read_psf(*bytes, why) : std::nullopt;
    if (!font) {
      std::fprintf(stderr, "quire_page_font: %s: %s\n", argv[k], why.c_str());
      return 1;
    }
    fonts.push_back(std::move(*font));
  }

  std::string out;
  int missing = 0;
  for (int byte = 0; byte < 256; ++byte) {
    std::optional<Glyph> found;
    for (const PsfFont& font : fonts)
      for (char32_t c : looked_up_as(*page, static_cast<uint8_t>(byte)))
        if (!found && font.by_unicode.count(c)) found = font.by_unicode.at(c);
    if (!found) {
      std::fprintf(stderr, "quire_page_font: no font given has the glyph of byte 0x%02X of code page %u (U+%04X)\n",
                   byte, number, static_cast<unsigned>(quire::code_page_glyph(*page, static_cast<uint8_t>(byte))));
      ++missing;
      continue;
    }
    out.append(reinterpret_cast<const char*>(found->data()), found->size());
  }
  if (missing) {
    std::fprintf(stderr, "quire_page_font: %d glyph%s of code page %u missing\n", missing, missing == 1 ? "" : "s",
                 number);
    return 1;
  }
  std::ofstream(argv[2], std::ios::binary) << out;
  return 0;
}
