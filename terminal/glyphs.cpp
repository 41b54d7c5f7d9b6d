#include "terminal/glyphs.h"

#include <string_view>

#include "screen/cp437.h"

namespace quire {

namespace {

// ASCII look-alikes of the glyphs of 0x00-0x1F and 0x80-0xFF, in byte order.
constexpr std::string_view low_ascii = " oo******ooo+dd*><|!PS-|^v><L-^v";
// Each literal is one row of 16 bytes: 0xC4 is index 0x44, the fifth literal's place 4, a hyphen.
constexpr std::string_view high_ascii =
    "CueaaaaceeeiiiAA" "EeEooouuyOUcLYPf" "aiounNao?--//!<>" "###|++++++|+++++"
    "++++-++++++++=++" "+++++++++++#####" "aBGnSsutFOOd8fen" "=+><()/~o..vn2# ";
// The tables are indexed without a bounds check, so a character too few would read past the end.
static_assert(low_ascii.size() == 32 && high_ascii.size() == 128);

// The other pages' 0x80-0xFF the same way, Cyrillic and Greek letters as their Latin
// transliteration's first letter.
constexpr std::string_view west_ascii =
    "CueaaaaceeeiiiAA" "EeEooouuyOUoLO*f" "aiounNao?(-//!<>" "###|+AAA(+|++cY+" "++++-+aA+++++=+?" "dDEEEiIII++##?I#" "OBOOoOutTUUUyY?\?" "-+?3?\?/?o?.?\?2# ";
// The backslashes keep two question marks from beginning a trigraph and add no character to the
// count.
constexpr std::string_view central_ascii =
    "CueaauccleOoiZAC" "ELlooLlSsOUTtL*c" "aiouAaZzEe-zCs<>" "###|+AAES+|++Zz+" "++++-+Aa+++++=+?" "dDDEdNIIe++##TU#" "OBONnnSsRUrUyYt?" "-?\?\?\?\?/?o?\?uRr# ";
constexpr std::string_view cyrillic_ascii =
    "ABVGDEZZIJKLMNOP" "RSTUFHCCSS\"Y'EUA" "abvgdezzijklmnop" "###|++++++|+++++" "++++-++++++++=++" "+++++++++++#####" "rstufhccss\"y'eua" "EeEeIiUuo..vN?# ";
constexpr std::string_view greek_ascii =
    "ABGDEZEOIKLMNXOP" "RSTYFCPOabgdezet" "iklmnxonrsstyfcp" "###|++++++|+++++" "++++-++++++++=++" "+++++++++++#####" "oaeeiioyyoAEEIOY" "O+><IY/~o..vn2# ";
static_assert(west_ascii.size() == 128 && central_ascii.size() == 128 && cyrillic_ascii.size() == 128 &&
              greek_ascii.size() == 128);

std::string_view page_ascii(CodePage page) {
  switch (page) {
    case CodePage::cp850: return west_ascii;
    case CodePage::cp852: return central_ascii;
    case CodePage::cp866: return cyrillic_ascii;
    case CodePage::cp737: return greek_ascii;
    case CodePage::cp437: break;
  }
  return high_ascii;
}

// The acsc character for the single and double box lines, shades, arrows and a few signs.
char line_drawing(uint8_t b) {
  // These are the letters acsc is keyed by; TerminalDescription::line_letter finds what the
  // terminal shows for one. The set has single lines only, so 0xC4 and 0xCD both give q.
  switch (b) {
    case 0xB3: case 0xBA: return 'x';
    case 0xC4: case 0xCD: return 'q';
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return 'l';
    case 0xBF: case 0xBB: case 0xB8: case 0xB7: return 'k';
    case 0xC0: case 0xC8: case 0xD4: case 0xD3: return 'm';
    case 0xD9: case 0xBC: case 0xBE: case 0xBD: return 'j';
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return 't';
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return 'u';
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return 'w';
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return 'v';
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return 'n';
    case 0xB0: return 'h';
    case 0xB1: case 0xB2: return 'a';
    case 0xDB: return '0';
    case 0x18: case 0x1E: return '-';
    case 0x19: case 0x1F: return '.';
    case 0x1A: case 0x10: return '+';
    case 0x1B: case 0x11: return ',';
    case 0x04: return '`';
    case 0x07: case 0xF9: case 0xFA: return '~';
    case 0xF8: return 'f';
    case 0xF1: return 'g';
    case 0xF2: return 'z';
    case 0xF3: return 'y';
    case 0xE3: return '{';
    case 0x9C: return '}';
    default: return 0;
  }
}

char ascii_of(uint8_t b) {
  if (b < 0x20) return low_ascii[b];
  // DEL is the one byte from 0x20 to 0x7F that is not printable ASCII, so it cannot stand for
  // itself.
  if (b == 0x7F) return '^';
  if (b < 0x80) return static_cast<char>(b);
  return high_ascii[b - 0x80];
}

}  // namespace

GlyphFallback glyph_fallback(uint8_t byte, CodePage page) {
  if (byte < 0x80 || page == CodePage::cp437) return {line_drawing(byte), ascii_of(byte)};
  if (std::optional<uint8_t> in_437 = cp437_from_unicode(code_page_glyph(page, byte)))
    return {line_drawing(*in_437), ascii_of(*in_437)};
  // Byte 0xB5 of page 850 is an accented capital A that 437 lacks: index 0x35 gives A. The line
  // letter must be 0, since 0xB5 is a box joint in 437.
  return {0, page_ascii(page)[byte - 0x80]};
}

}  // namespace quire
