// The closest form the book's code page has for any character, for every book source:
// the character itself where the page has it (é, ß, π, box lines in 437; Ж in 866), a
// box line of another weight where it lacks that one, a plain form for the common
// typographic ones (curly quotes, dashes, the ellipsis), else a transliteration to Latin
// letters (Ж as Zh in 437, 中 as zhong), else for a pictograph its name ("(rocket)"),
// else a `?`.
#pragma once

#include <string>
#include <vector>

#include "bind/documents/book_source.h"
#include "screen/code_page.h"

namespace quire {

enum class FormMatch {
  exact,           // the code page has the character
  typographic,     // a plain stand-in for punctuation, marks and box lines
  transliterated,  // spelled in Latin letters
  named,           // a pictograph shown by its name, "(rocket)"
  none,            // nothing fits: shown as `?`
};

struct ShownForm {
  std::string bytes;  // bytes of the code page, never empty, never NUL
  FormMatch match;
};

// `bad_utf8` (a malformed sequence) has no form either: it becomes `?`.
ShownForm shown_form(char32_t c, CodePage page);

// The stand-in a code page that lacks a box line, shade or block draws in its place: the
// same shape in another weight, or nothing. Shared with the settings a book is made with.
std::optional<uint8_t> line_stand_in(char32_t c, CodePage page);

// Whether a form needs telling: the text shows something other than what was written.
inline bool form_is_a_guess(const ShownForm& form) {
  return form.match == FormMatch::transliterated || form.match == FormMatch::named || form.match == FormMatch::none;
}

// Why --strict refuses a character: it has no form in the code page, or is no UTF-8.
std::string strict_refusal(char32_t c, CodePage page);

struct SourcePlace {
  int line;
  int column;  // in characters, from 1
};

// The characters of a document shown in another form, as it is read: the first few
// places that name a line kept, the rest only counted, so that a text of nothing else
// costs no memory for them.
struct FormTally {
  static constexpr size_t places_kept = 5;
  std::vector<SourcePlace> first;  // at most places_kept, each in a line of the file
  size_t count = 0;
  int unknown = 0;  // of them, those shown as `?`
  int named = 0;    // and those shown by their names
  void add(SourcePlace place, FormMatch match) {
    if (place.line != 0 && first.size() < places_kept) first.push_back(place);
    ++count;
    unknown += match == FormMatch::none;
    named += match == FormMatch::named;
  }
};

// The one warning a document gets for its characters shown in their closest form: how
// many, how many became `?`, and the first few places as FILE:LINE:COLUMN.
std::string closest_forms_warning(const std::string& name, const FormTally& tally, CodePage page);

// --strict refuses a document at its first character without a form: the one problem,
// which counts the others.
struct StrictRefusal {
  size_t count = 0;
  size_t problem = 0;  // where the first stands in the book's problems
  void add(std::vector<SourceProblem>& problems, SourceProblem first) {
    if (count++ == 0) {
      problem = problems.size();
      problems.push_back(std::move(first));
    }
  }
  // Said once the whole document is read.
  void finish(std::vector<SourceProblem>& problems) const {
    if (count > 1)
      problems[problem].message += " (the first of " + std::to_string(count) + " characters without one)";
  }
};

// What a document's reading says of its characters once the whole is read: --strict's
// one problem, counting the others, or the one warning of those shown in another form.
void say_character_forms(std::vector<SourceProblem>& problems, std::vector<SourceProblem>& warnings,
                         const StrictRefusal& refused, const FormTally& replaced, const std::string& name,
                         CodePage page);

}  // namespace quire
