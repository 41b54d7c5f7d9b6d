// What code page 437 has is kept; the rest is spelled in what it has.
#include <gtest/gtest.h>

#include <string>

#include "bind/documents/cp437_fallback.h"
#include "host/utf8.h"

namespace quire {
namespace {

TEST(Cp437Fallback, KeepsWhatCodePage437HasAndSpellsTheRest) {
  struct Case {
    char32_t c;
    std::string bytes;
    Cp437Match match;
  };
  const Case cases[] = {
      {U'\u00E9', "\x82", Cp437Match::exact},           {U'\u00FC', "\x81", Cp437Match::exact},
      {U'\u00F1', "\xA4", Cp437Match::exact},           {U'\u00DF', "\xE1", Cp437Match::exact},
      {U'\u03B1', "\xE0", Cp437Match::exact},           {U'\u03C0', "\xE3", Cp437Match::exact},
      {U'\u03A3', "\xE4", Cp437Match::exact},           {U'\u2500', "\xC4", Cp437Match::exact},
      {U'\u201C', "\"", Cp437Match::typographic},       {U'\u2014', "--", Cp437Match::typographic},
      {U'\u0416', "Z", Cp437Match::transliterated},     {U'\u30AB', "ka", Cp437Match::transliterated},    {U'\u4E2D', "zhong", Cp437Match::transliterated},
      {U'\u20AC', "EUR", Cp437Match::transliterated},   {U'\U0001F642', "?", Cp437Match::none},
      {bad_utf8, "?", Cp437Match::none},
  };
  for (const Case& c : cases) {
    Cp437Form form = cp437_form(c.c);
    EXPECT_EQ(form.bytes, c.bytes) << unicode_name(c.c);
    EXPECT_EQ(form.match, c.match) << unicode_name(c.c);
  }
}

}  // namespace
}  // namespace quire
