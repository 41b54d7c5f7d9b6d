// The closest form code page 437 has for any character, for every book source: the
// character itself where CP437 has it (é, ß, π, box lines), a plain form for the common
// typographic ones (curly quotes, dashes, the ellipsis), else a
// transliteration to Latin letters (Ж as Zh, 中 as zhong), else a `?`.
#pragma once

#include <string>

namespace quire {

enum class Cp437Match {
  exact,           // code page 437 has the character
  typographic,     // a plain stand-in for punctuation and marks
  transliterated,  // spelled in Latin letters
  none,            // nothing fits: shown as `?`
};

struct Cp437Form {
  std::string bytes;  // code page 437 bytes, never empty, never NUL
  Cp437Match match;
};

// `bad_utf8` (a malformed sequence) has no form either: it becomes `?`.
Cp437Form cp437_form(char32_t c);

}  // namespace quire
