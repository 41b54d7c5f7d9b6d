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
      {U'\u20AC', "EUR", Cp437Match::transliterated},
      // Pictographs by their names, without the words that say how they are drawn.
      {U'\U0001F642', "(slightly smiling face)", Cp437Match::named},
      {U'\U0001F680', "(rocket)", Cp437Match::named},  {U'\u26A0', "(warning)", Cp437Match::named},
      {U'\U0001F602', "(face with tears of joy)", Cp437Match::named},
      {U'\U0001F601', "(grinning face)", Cp437Match::named},  // "... with smiling eyes" is too long
      {U'\U0001F1FA', "U", Cp437Match::named},          // a flag's letter
      {U'\uE000', "?", Cp437Match::none},               // private use: no name to show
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
