#include "bind/documents/page_choice.h"

#include <array>
#include <unordered_map>

#include "host/utf8.h"

namespace quire {

Result<std::optional<CodePage>> code_page_named(std::string_view value) {
  if (value == "auto") return {};
  unsigned number = 0;
  const bool digits = !value.empty() && value.size() <= 4 && value.find_first_not_of("0123456789") == std::string_view::npos;
  for (char d : value) number = number * 10 + static_cast<unsigned>(d - '0');
  if (std::optional<CodePage> page = digits ? code_page_numbered(number) : std::nullopt) return {page, {}};
  return {{}, "--code-page is " + code_page_words() + ", not " + std::string(value)};
}

std::string code_page_words() {
  std::string out = "auto";
  for (CodePage page : code_pages) out += "|" + std::to_string(code_page_number(page));
  return out;
}

// Characters are counted as they stand in the text: a letter written with a combining
// accent counts as its parts, which no page shows, and so changes no page's count
// against another's.
CodePage page_showing_most(std::string_view utf8) {
  std::array<size_t, code_pages.size()> shown{};
  std::unordered_map<char32_t, uint8_t> pages_of;  // a bit for each page that shows it
  for (size_t k = 0; k < utf8.size();) {
    if (k + 8 <= utf8.size() && ascii_word(utf8.data() + k)) {
      k += 8;
      continue;
    }
    if (static_cast<unsigned char>(utf8[k]) < 0x80) {
      ++k;  // ASCII: every page shows it
      continue;
    }
    const char32_t c = next_utf8(utf8, k);
    auto found = pages_of.find(c);
    if (found == pages_of.end()) {
      uint8_t bits = 0;
      for (size_t p = 0; p < code_pages.size(); ++p)
        if (c != bad_utf8 && code_page_byte(code_pages[p], c)) bits = static_cast<uint8_t>(bits | 1u << p);
      found = pages_of.emplace(c, bits).first;
    }
    for (size_t p = 0; p < code_pages.size(); ++p)
      if (found->second & 1u << p) ++shown[p];
  }
  size_t best = 0;
  for (size_t p = 1; p < code_pages.size(); ++p)
    if (shown[p] > shown[best]) best = p;
  return code_pages[best];
}

}  // namespace quire
