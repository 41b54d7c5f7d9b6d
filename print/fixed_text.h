// The program's own fixed texts (the dialog's panel and values, the PRINTING and PRINT
// ERROR boxes) live in quire, not in the book, and are read through the same Text cursor
// as the image's strings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/canvas.h"

namespace quire {

// A text over a string literal, its closing NUL included, so a panel written as
// "line\0line\0" ends with the empty string the literal's own NUL gives it.
template <size_t N>
Text fixed_text(const char (&s)[N], size_t at = 0) {
  return {std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s), N), at};
}

}  // namespace quire
