// What the book's code page has is kept; a box line it lacks is drawn in another weight;
// the rest is spelled in what it has.
#include <gtest/gtest.h>

#include <string>

#include "bind/documents/cp437_fallback.h"
#include "host/utf8.h"

namespace quire {
namespace {

TEST(ShownForm, KeepsWhatTheCodePageHasAndSpellsTheRest) {
  using M = FormMatch;
  constexpr CodePage pc = CodePage::cp437;
  struct Case {
    char32_t c;
    CodePage page;
    std::string bytes;
    M match;
  };
  const Case cases[] = {
      {U'\u00E9', pc, "\x82", M::exact},          {U'\u00FC', pc, "\x81", M::exact},
      {U'\u00F1', pc, "\xA4", M::exact},          {U'\u00DF', pc, "\xE1", M::exact},
      {U'\u03B1', pc, "\xE0", M::exact},          {U'\u03C0', pc, "\xE3", M::exact},
      {U'\u03A3', pc, "\xE4", M::exact},          {U'\u2500', pc, "\xC4", M::exact},
      {U'\u201C', pc, "\"", M::typographic},      {U'\u2014', pc, "--", M::typographic},
      {U'\u0416', pc, "Z", M::transliterated},    {U'\u30AB', pc, "ka", M::transliterated},
      {U'\u4E2D', pc, "zhong", M::transliterated}, {U'\u20AC', pc, "EUR", M::transliterated},
      {U'\u2713', pc, "\xFB", M::transliterated}, {bad_utf8, pc, "?", M::none},
      // Pictographs by their names, without the words that say how they are drawn, in
      // every page.
      {U'\U0001F642', pc, "(slightly smiling face)", M::named},
      {U'\U0001F680', pc, "(rocket)", M::named},  {U'\u26A0', pc, "(warning)", M::named},
      {U'\U0001F602', pc, "(face with tears of joy)", M::named},
      {U'\U0001F601', pc, "(grinning face)", M::named},  // "... with smiling eyes" is too long
      {U'\U0001F1FA', pc, "U", M::named},                // a flag's letter
      {U'\U0001F680', CodePage::cp866, "(rocket)", M::named},
      {U'\uE000', pc, "?", M::none},                     // private use: no name to show
      // Each page's own letters, and what it lacks in the forms it has.
      {U'\u0416', CodePage::cp866, "\x86", M::exact},        {U'\u044F', CodePage::cp866, "\xEF", M::exact},
      {U'\u00E9', CodePage::cp866, "e", M::transliterated},  {U'\u2552', CodePage::cp866, "\xD5", M::exact},
      {U'\u03C9', CodePage::cp737, "\xE0", M::exact},        {U'\u0393', CodePage::cp737, "\x82", M::exact},
      {U'\u00C3', CodePage::cp850, "\xC7", M::exact},        {U'\u00F8', CodePage::cp850, "\x9B", M::exact},
      {U'\u0151', CodePage::cp852, "\x8B", M::exact},        {U'\u0151', CodePage::cp850, "o", M::transliterated},
      {U'\u2552', CodePage::cp850, "\xDA", M::typographic},  {U'\u2562', CodePage::cp852, "\xB9", M::typographic},
      {U'\u2713', CodePage::cp850, "v", M::transliterated},
      {U'\u00AB', pc, "\xAE", M::exact},                   {U'\u00AB', CodePage::cp866, "\"", M::typographic},
  };
  for (const Case& c : cases) {
    ShownForm form = shown_form(c.c, c.page);
    EXPECT_EQ(form.bytes, c.bytes) << unicode_name(c.c) << " in " << code_page_number(c.page);
    EXPECT_EQ(form.match, c.match) << unicode_name(c.c) << " in " << code_page_number(c.page);
  }
}

}  // namespace
}  // namespace quire
