/*
 * Decodes and encodes UTF-8 one character at a time, in groups of six bits. The decoder advances
 * the caller's index, so repeated calls walk a string.
 */
#include "host/utf8.h"

#include <cstdio>

namespace quire {

// `k` must be below s.size(): the first byte is read before any length test.
char32_t next_utf8(std::string_view s, size_t& k) {
  auto b = static_cast<unsigned char>(s[k++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF8 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || k + extra > s.size()) return bad_utf8;
  // For 0xE2 0x82 0xAC the mask is 0x0F, and `c` grows from 0x2 to 0x82 to 0x20AC.
  char32_t c = b & (0x3F >> extra);
  for (int n = 0; n < extra; ++n) {
    auto cb = static_cast<unsigned char>(s[k + n]);
    if ((cb & 0xC0) != 0x80) return bad_utf8;
    c = c << 6 | (cb & 0x3F);
  }
  // Moved only after every continuation byte passes, so a failed sequence resumes right behind its
  // lead byte.
  k += extra;
  return c;
}

size_t utf8_length(std::string_view s) {
  size_t n = 0;
  for (size_t k = 0; k < s.size(); ++n) next_utf8(s, k);
  return n;
}

std::string unicode_name(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace quire
