// The closest form code page 437 has for any character, for every book source: the
// character itself where CP437 has it (é, ß, π, box lines), a plain form for the common
// typographic ones (curly quotes, dashes, the ellipsis), else a
// transliteration to Latin letters (Ж as Zh, 中 as zhong), else for a pictograph its
// name ("(rocket)"), else a `?`.
#pragma once

#include <string>
#include <vector>

namespace quire {

enum class Cp437Match {
  exact,           // code page 437 has the character
  typographic,     // a plain stand-in for punctuation and marks
  transliterated,  // spelled in Latin letters
  named,           // a pictograph shown by its name, "(rocket)"
  none,            // nothing fits: shown as `?`
};

struct Cp437Form {
  std::string bytes;  // code page 437 bytes, never empty, never NUL
  Cp437Match match;
};

// `bad_utf8` (a malformed sequence) has no form either: it becomes `?`.
Cp437Form cp437_form(char32_t c);

// Whether a form needs telling: the text shows something other than what was written.
inline bool form_is_a_guess(const Cp437Form& form) {
  return form.match == Cp437Match::transliterated || form.match == Cp437Match::named ||
         form.match == Cp437Match::none;
}

// Why --strict refuses a character: it has no form in code page 437, or is no UTF-8.
std::string strict_refusal(char32_t c);

struct SourcePlace {
  int line;
  int column;  // in characters, from 1
};

// The one warning a document gets for its characters shown in their closest form: how
// many, how many became `?` (`unknown`), and the first few places as FILE:LINE:COLUMN.
std::string closest_forms_warning(const std::string& name, const std::vector<SourcePlace>& places, int unknown);

}  // namespace quire
