// Where a word too long for a row is broken, in Markdown and plain text alike: after a
// character that ends a part of an address or a compound (/, -, ., ?, &, =), so that a
// long link reads in whole parts; only a word with none of them is cut mid-word.
#pragma once

#include <cstdint>

namespace quire {

inline bool breaks_after(uint8_t b) {
  return b == '/' || b == '-' || b == '.' || b == '?' || b == '&' || b == '=';
}

}  // namespace quire
