// The form a character of a text takes in a book: itself where code page 437 has it,
// the plain form of the common typographic ones (curly quotes, dashes, the ellipsis,
// no-break spaces), or nothing when code page 437 has no form for it.
#pragma once

#include <optional>
#include <string>

namespace quire {

// Code page 437 bytes, one or more; a no-break space comes back as an ordinary blank.
std::optional<std::string> closest_cp437(char32_t c);

}  // namespace quire
