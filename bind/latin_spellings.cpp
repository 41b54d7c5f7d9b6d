// Writes, at build time, how ICU spells in Latin letters every character some code page
// lacks: a table that quire and quire-bind look characters up in, so that a document
// with one word of a script costs no more than the word (making ICU's transliterator
// for Han alone takes a tenth of a second). The table is sorted by character:
//   u32 count; count entries of 3 bytes (the character) and 2 (its spelling's number);
//   u32 spellings; one u32 offset each into the pool that follows; the pool, each
//   spelling ended by a NUL.
// Numbers are little-endian.
//   quire_latin_spellings OUT
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen/code_page.h"
#include "screen/cp437.h"

namespace {

using quire::cp437_from_unicode;

void put(std::string& out, uint32_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<char>(v >> (8 * k) & 0xFF));
}

// The character in plain letters, as quire shows a transliteration: every character of
// ICU's answer one of code page 437's first 128, none a NUL.
std::optional<std::string> spelled(icu::Transliterator& latin, UChar32 c) {
  icu::UnicodeString text(c);
  latin.transliterate(text);
  std::string out;
  for (int32_t k = 0; k < text.length(); k = text.moveIndex32(k, 1)) {
    std::optional<uint8_t> b = cp437_from_unicode(static_cast<char32_t>(text.char32At(k)));
    if (!b || *b == 0 || *b >= 0x80) return std::nullopt;
    out.push_back(static_cast<char>(*b));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quire_latin_spellings OUT\n");
    return 2;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> latin(
      icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !latin) {
    std::fprintf(stderr, "quire_latin_spellings: ICU has no Any-Latin transliterator: %s\n", u_errorName(status));
    return 1;
  }
  std::vector<std::pair<uint32_t, uint32_t>> entries;  // character, spelling number
  std::map<std::string, uint32_t> numbers;
  std::vector<std::string> spellings;
  for (UChar32 c = 1; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;  // surrogates are no characters
    if (u_charType(c) == U_UNASSIGNED) continue;
    // A character every code page shows is never spelled.
    bool everywhere = true;
    for (quire::CodePage page : quire::code_pages) {
      std::optional<uint8_t> b = quire::code_page_byte(page, static_cast<char32_t>(c));
      everywhere = everywhere && b && *b != 0;
    }
    if (everywhere) continue;
    std::optional<std::string> s = spelled(*latin, c);
    if (!s) continue;
    auto [at, fresh] = numbers.emplace(*s, static_cast<uint32_t>(spellings.size()));
    if (fresh) spellings.push_back(*s);
    entries.emplace_back(static_cast<uint32_t>(c), at->second);
  }
  if (spellings.size() > 0xFFFF) {
    std::fprintf(stderr, "quire_latin_spellings: %zu spellings, more than a 2-byte number holds\n", spellings.size());
    return 1;
  }
  std::string out;
  put(out, static_cast<uint32_t>(entries.size()), 4);
  for (auto [c, n] : entries) put(out, c, 3), put(out, n, 2);
  put(out, static_cast<uint32_t>(spellings.size()), 4);
  uint32_t offset = 0;
  for (const std::string& s : spellings) put(out, offset, 4), offset += static_cast<uint32_t>(s.size() + 1);
  for (const std::string& s : spellings) out.append(s).push_back('\0');
  std::ofstream file(argv[1], std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file) {
    std::fprintf(stderr, "quire_latin_spellings: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
