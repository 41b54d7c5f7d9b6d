// UTF-8, in and out of what the host reads and writes: book sources, screen dumps,
// terminals and exported pages. The reader itself never needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quire {

inline constexpr char32_t bad_utf8 = 0xFFFFFFFF;

// Whether the eight bytes at `p` are all ASCII: how long stretches of it, most of any
// text, are passed over a word at a time.
inline bool ascii_word(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return (w & 0x8080808080808080u) == 0;
}

// The character that starts at `k`, and `k` moved past it; bad_utf8 on a malformed
// sequence (then `k` has moved past its first byte).
char32_t next_utf8(std::string_view s, size_t& k);

// "U+20AC": how problems name a character.
std::string unicode_name(char32_t c);

// Characters, not bytes: the columns a source line fills in an editor.
size_t utf8_length(std::string_view s);

void append_utf8(std::string& out, char32_t c);

}  // namespace quire
