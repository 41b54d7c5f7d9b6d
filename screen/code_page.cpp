/*
 * Maps screen bytes to Unicode glyphs and back, and folds capitals to small letters, for the five
 * pages in code_pages. The glyph tables are the one source: the reverse lookup searches them
 * through the forward one, and the fold tables are worked out at compile time by going from byte
 * to glyph, to its small letter, and back to a byte. The tables chosen by page are indexed with
 * the CodePage value itself, so they must keep the enum's order. Nothing here changes at run time.
 */
#include "screen/code_page.h"

#include "screen/cp437.h"

namespace quire {

namespace {

using HighHalf = std::array<char32_t, 128>;

// The glyphs of 0x00-0x1F, the same in every page the PC drew.
// clang-format off
constexpr std::array<char32_t, 32> low_glyphs{
  U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
  U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
  U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
  U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// Each page's glyphs of 0x80-0xFF, in byte order, as the PC's code pages define them.
constexpr HighHalf pc{
  U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
  U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
  U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
  U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
  U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
  U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
  U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
  U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
  U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
  U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
  U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
  U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
  U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
  U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
  U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
  U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Beside 437, this page gives up the frame pieces that mix single and double lines for more
// letters: 0xB5 is U+00C1 here and U+2561 there. The pure single and pure double frames keep their
// bytes.
constexpr HighHalf west{
  U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
  U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
  U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
  U'\u00FF', U'\u00D6', U'\u00DC', U'\u00F8', U'\u00A3', U'\u00D8', U'\u00D7', U'\u0192',
  U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
  U'\u00BF', U'\u00AE', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
  U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u00C1', U'\u00C2', U'\u00C0',
  U'\u00A9', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u00A2', U'\u00A5', U'\u2510',
  U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u00E3', U'\u00C3',
  U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u00A4',
  U'\u00F0', U'\u00D0', U'\u00CA', U'\u00CB', U'\u00C8', U'\u0131', U'\u00CD', U'\u00CE',
  U'\u00CF', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u00A6', U'\u00CC', U'\u2580',
  U'\u00D3', U'\u00DF', U'\u00D4', U'\u00D2', U'\u00F5', U'\u00D5', U'\u00B5', U'\u00FE',
  U'\u00DE', U'\u00DA', U'\u00DB', U'\u00D9', U'\u00FD', U'\u00DD', U'\u00AF', U'\u00B4',
  U'\u00AD', U'\u00B1', U'\u2017', U'\u00BE', U'\u00B6', U'\u00A7', U'\u00F7', U'\u00B8',
  U'\u00B0', U'\u00A8', U'\u00B7', U'\u00B9', U'\u00B3', U'\u00B2', U'\u25A0', U'\u00A0',
};
// The position in the list is the byte less 0x80, so an entry may be replaced but not moved, and
// one left out would shift all after it and leave a zero at the end.
constexpr HighHalf central{
  U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u016F', U'\u0107', U'\u00E7',
  U'\u0142', U'\u00EB', U'\u0150', U'\u0151', U'\u00EE', U'\u0179', U'\u00C4', U'\u0106',
  U'\u00C9', U'\u0139', U'\u013A', U'\u00F4', U'\u00F6', U'\u013D', U'\u013E', U'\u015A',
  U'\u015B', U'\u00D6', U'\u00DC', U'\u0164', U'\u0165', U'\u0141', U'\u00D7', U'\u010D',
  U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u0104', U'\u0105', U'\u017D', U'\u017E',
  U'\u0118', U'\u0119', U'\u00AC', U'\u017A', U'\u010C', U'\u015F', U'\u00AB', U'\u00BB',
  U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u00C1', U'\u00C2', U'\u011A',
  U'\u015E', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u017B', U'\u017C', U'\u2510',
  U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u0102', U'\u0103',
  U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u00A4',
  U'\u0111', U'\u0110', U'\u010E', U'\u00CB', U'\u010F', U'\u0147', U'\u00CD', U'\u00CE',
  U'\u011B', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u0162', U'\u016E', U'\u2580',
  U'\u00D3', U'\u00DF', U'\u00D4', U'\u0143', U'\u0144', U'\u0148', U'\u0160', U'\u0161',
  U'\u0154', U'\u00DA', U'\u0155', U'\u0170', U'\u00FD', U'\u00DD', U'\u0163', U'\u00B4',
  U'\u00AD', U'\u02DD', U'\u02DB', U'\u02C7', U'\u02D8', U'\u00A7', U'\u00F7', U'\u00B8',
  U'\u00B0', U'\u00A8', U'\u02D9', U'\u0171', U'\u0158', U'\u0159', U'\u25A0', U'\u00A0',
};
// The small letters come in two runs, 0xA0-0xAF and 0xE0-0xEF, with the shades and frame pieces at
// 437's bytes between them. So no single distance leads from capital to small: U+0410 goes from
// 0x80 to 0xA0, but U+0420 from 0x90 to 0xE0.
constexpr HighHalf cyrillic{
  U'\u0410', U'\u0411', U'\u0412', U'\u0413', U'\u0414', U'\u0415', U'\u0416', U'\u0417',
  U'\u0418', U'\u0419', U'\u041A', U'\u041B', U'\u041C', U'\u041D', U'\u041E', U'\u041F',
  U'\u0420', U'\u0421', U'\u0422', U'\u0423', U'\u0424', U'\u0425', U'\u0426', U'\u0427',
  U'\u0428', U'\u0429', U'\u042A', U'\u042B', U'\u042C', U'\u042D', U'\u042E', U'\u042F',
  U'\u0430', U'\u0431', U'\u0432', U'\u0433', U'\u0434', U'\u0435', U'\u0436', U'\u0437',
  U'\u0438', U'\u0439', U'\u043A', U'\u043B', U'\u043C', U'\u043D', U'\u043E', U'\u043F',
  U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
  U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
  U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
  U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
  U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
  U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
  U'\u0440', U'\u0441', U'\u0442', U'\u0443', U'\u0444', U'\u0445', U'\u0446', U'\u0447',
  U'\u0448', U'\u0449', U'\u044A', U'\u044B', U'\u044C', U'\u044D', U'\u044E', U'\u044F',
  U'\u0401', U'\u0451', U'\u0404', U'\u0454', U'\u0407', U'\u0457', U'\u040E', U'\u045E',
  U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u2116', U'\u00A4', U'\u25A0', U'\u00A0',
};
// Not quite in Unicode's order: the sigma U+03C3 (0xA9) stands before the final sigma U+03C2
// (0xAA), and the small omega comes only at 0xE0, after the frame pieces.
constexpr HighHalf greek{
  U'\u0391', U'\u0392', U'\u0393', U'\u0394', U'\u0395', U'\u0396', U'\u0397', U'\u0398',
  U'\u0399', U'\u039A', U'\u039B', U'\u039C', U'\u039D', U'\u039E', U'\u039F', U'\u03A0',
  U'\u03A1', U'\u03A3', U'\u03A4', U'\u03A5', U'\u03A6', U'\u03A7', U'\u03A8', U'\u03A9',
  U'\u03B1', U'\u03B2', U'\u03B3', U'\u03B4', U'\u03B5', U'\u03B6', U'\u03B7', U'\u03B8',
  U'\u03B9', U'\u03BA', U'\u03BB', U'\u03BC', U'\u03BD', U'\u03BE', U'\u03BF', U'\u03C0',
  U'\u03C1', U'\u03C3', U'\u03C2', U'\u03C4', U'\u03C5', U'\u03C6', U'\u03C7', U'\u03C8',
  U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
  U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
  U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
  U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
  U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
  U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
  U'\u03C9', U'\u03AC', U'\u03AD', U'\u03AE', U'\u03CA', U'\u03AF', U'\u03CC', U'\u03CD',
  U'\u03CB', U'\u03CE', U'\u0386', U'\u0388', U'\u0389', U'\u038A', U'\u038C', U'\u038E',
  U'\u038F', U'\u00B1', U'\u2265', U'\u2264', U'\u03AA', U'\u03AB', U'\u00F7', U'\u2248',
  U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

// In CodePage's order.
constexpr std::array<const HighHalf*, code_pages.size()> high_halves{&pc, &west, &central, &cyrillic, &greek};
// Also in CodePage's order. A page added to code_pages without an entry here still compiles, and
// its number would be 0; in high_halves its pointer would be null.
constexpr std::array<uint16_t, code_pages.size()> numbers{437, 850, 852, 866, 737};

// `page` must be one of the enum's values, as the index made from it is not checked. It is
// constexpr so that fold_table can call it while compiling.
constexpr char32_t glyph_of(CodePage page, uint8_t byte) {
  if (byte < 0x20) return low_glyphs[byte];
  // Must come before the ASCII line, which would otherwise hand out U+007F, a control character,
  // instead of a glyph.
  if (byte == 0x7F) return U'\u2302';
  if (byte < 0x80) return byte;
  // For example, 0x9B is entry 27 of the half: U+00A2 in 437 but U+00F8 in 850.
  return (*high_halves[static_cast<size_t>(page)])[byte - 0x80];
}

// The small letter of a capital of the scripts these pages hold (Latin, Greek,
// Cyrillic), or nothing for any other character.
constexpr std::optional<char32_t> small_of(char32_t c) {
  // Each rule from here on takes one block of Unicode and adds that block's distance from capital
  // to small: U+0041 + 0x20 is U+0061.
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  // U+00D7 is the multiplication sign in the midst of the capitals. Without the exception 850's
  // 0x9E would fold to the division sign, U+00F7, at 0xF6.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  // The small letter lies in Latin-1 but its capital does not, so no distance rule covers the
  // pair.
  if (c == 0x178) return char32_t{0xFF};
  // Latin Extended-A pairs a capital and its small letter, even then odd, except
  // between U+0139 and U+0148 and from U+0179, where they go odd then even.
  const bool odd_first = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  // The parity test passes only capitals: U+0141 is odd in an odd-first range and gives U+0142,
  // while U+0142 itself fails. U+0130 and U+0138 would pass it, but the character after each is
  // not its small letter.
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && (c % 2 == 1) == odd_first)
    return c + 1;
  // The accented Greek capitals lie at uneven distances from their small letters, so this line and
  // the next three take them in groups: U+0388 + 0x25 is U+03AD, and U+038E + 0x3F is U+03CD.
  if (c == 0x386) return char32_t{0x3AC};
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return char32_t{0x3CC};
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  // U+03A2 is an unassigned gap, left where a capital of the final sigma would be.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c == 0x3C2) return char32_t{0x3C3};  // the final sigma finds the sigma
  // Two Cyrillic distances: U+0401 + 0x50 is U+0451 here, and U+0410 + 0x20 is U+0430 on the next
  // line.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  // Here capital and small letter alternate, the capital even: U+0490 gives U+0491.
  if (c >= 0x490 && c <= 0x4BF && c % 2 == 0) return c + 1;
  return std::nullopt;
}

// A glyph some pages have in both halves (850's § and ¶) is the page's own one, above
// 0x80, which a printer set to the page prints too.
constexpr std::optional<uint8_t> byte_of(CodePage page, char32_t c) {
  // Answers a space with 0x20, never with NUL, whose glyph is a blank too.
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  // Only the exact code point matches: 437 has the micro sign U+00B5 at 0xE6, so the Greek mu
  // U+03BC finds nothing there.
  for (unsigned b = 0x80; b < 0x100; ++b)
    if (glyph_of(page, static_cast<uint8_t>(b)) == c) return static_cast<uint8_t>(b);
  // What is left is 0x01-0x1F and 0x7F. In 437 the section sign U+00A7 is found here, at 0x15; in
  // 850 and 852 the loop above has already answered 0xF5.
  for (unsigned b = 1; b < 0x80; ++b)
    if (glyph_of(page, static_cast<uint8_t>(b)) == c && !(b >= 0x20 && b < 0x7F)) return static_cast<uint8_t>(b);
  // Control characters end here as well: U+000A is no byte's glyph, though 0x0A is a byte of every
  // page.
  return std::nullopt;
}

// The small letters of the bytes from 0x80 on; below them only A to Z have any.
using FoldTable = std::array<uint8_t, 128>;

// Code page 437's bytes from 0xE0 on are the mathematician's signs, not Greek text: it
// folds its Latin letters alone, as quire always has.
constexpr FoldTable fold_table(CodePage page) {
  // Each byte starts as its own fold, and is replaced only when its glyph has a small letter that
  // the page also holds. In 852, 0x9D is U+0141, its small letter U+0142 is at 0x88, so entry 0x1D
  // becomes 0x88.
  FoldTable t{};
  for (unsigned b = 0x80; b < 0x100; ++b) {
    t[b - 0x80] = static_cast<uint8_t>(b);
    // So 0xE4, the capital sigma, stays as it is, though the small one is at 0xE5.
    if (page == CodePage::cp437 && b >= 0xE0) continue;
    if (std::optional<char32_t> small = small_of(glyph_of(page, static_cast<uint8_t>(b))))
      if (std::optional<uint8_t> s = byte_of(page, *small)) t[b - 0x80] = *s;
  }
  return t;
}

// Written out in CodePage's order, since code_page_fold indexes it by the page. Being constexpr,
// the searches in byte_of cost nothing when text is folded.
constexpr std::array<FoldTable, code_pages.size()> folds{fold_table(CodePage::cp437), fold_table(CodePage::cp850),
                                                         fold_table(CodePage::cp852), fold_table(CodePage::cp866),
                                                         fold_table(CodePage::cp737)};

}  // namespace

uint16_t code_page_number(CodePage page) { return numbers[static_cast<size_t>(page)]; }

// Compares at full width, so 65973, which cut to 16 bits would be 437, finds no page.
std::optional<CodePage> code_page_numbered(unsigned number) {
  for (CodePage page : code_pages)
    if (code_page_number(page) == number) return page;
  return std::nullopt;
}

// The check to pass before a raw byte becomes a CodePage, as the other functions index by it
// unchecked: 4 gives cp737, 5 gives nothing.
std::optional<CodePage> code_page_stored(uint8_t stored) {
  if (stored >= code_pages.size()) return std::nullopt;
  return code_pages[stored];
}

char32_t code_page_glyph(CodePage page, uint8_t byte) { return glyph_of(page, byte); }

std::optional<uint8_t> code_page_byte(CodePage page, char32_t c) { return byte_of(page, c); }

// Below 0x80 the page makes no difference, and 'A' (0x41) becomes 'a' (0x61). In 737 the capital
// sigma 0x91 and the final sigma 0xAA both give 0xA9, so either matches the plain small one.
uint8_t code_page_fold(CodePage page, uint8_t byte) {
  if (byte >= 0x80) return folds[static_cast<size_t>(page)][byte - 0x80];
  return static_cast<uint8_t>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
}

// This and cp437_from_unicode go through the same tables as the functions that take a page, so the
// two ways of asking about 437 cannot disagree.
char32_t cp437_glyph(uint8_t byte) { return glyph_of(CodePage::cp437, byte); }

std::optional<uint8_t> cp437_from_unicode(char32_t c) { return byte_of(CodePage::cp437, c); }

}  // namespace quire
