/*
 * Maps one character to code page 437 bytes. Typographic signs are replaced before the table is
 * asked, so a no-break space becomes an ordinary blank.
 */
#include "bind/closest_cp437.h"

#include "screen/cp437.h"

namespace quire {

std::optional<std::string> closest_cp437(char32_t c) {
  switch (c) {
    case U'\u2018': case U'\u2019': case U'\u201A': case U'\u2032': return "'";
    case U'\u201C': case U'\u201D': case U'\u201E': case U'\u2033': return "\"";
    case U'\u2010': case U'\u2011': case U'\u2012': case U'\u2013': case U'\u2212': return "-";
    case U'\u2014': case U'\u2015': return "--";
    case U'\u2026': return "...";
    case U'\u00A0': case U'\u202F': case U'\u2007': return " ";
    default: break;
  }
  std::optional<uint8_t> b = cp437_from_unicode(c);
  // Byte 0 is refused because it would end a stored string early.
  if (!b || *b == 0) return std::nullopt;
  return std::string(1, static_cast<char>(*b));
}

}  // namespace quire
