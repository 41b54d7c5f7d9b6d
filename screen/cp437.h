// Code page 437: the PC's character set, as Unicode, and the page of every book that
// names no other (screen/code_page.h has them all). Every byte has a glyph, the control
// range included, so no byte of a book ever reaches a terminal as a control.
#pragma once

#include <cstdint>
#include <optional>

namespace quire {

// The glyph of a screen byte; NUL shows as a blank.
char32_t cp437_glyph(uint8_t byte);

// The byte whose glyph is `c`, if code page 437 has it. Plain ASCII maps to itself.
std::optional<uint8_t> cp437_from_unicode(char32_t c);

}  // namespace quire
