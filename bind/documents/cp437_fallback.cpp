/*
 * Turns a character into bytes of a given code page and words what is said about characters that
 * had to change. shown_form answers printable ASCII at once and hands the rest to closest_form,
 * which asks one source after another and takes the first answer, so the order of those steps
 * decides the result. The FormMatch returned with the bytes tells which kind of source answered,
 * and the tallies behind the messages are counted from it. Answers from U+0080 up are remembered
 * per character and page for the life of the process.
 */
#include "bind/documents/cp437_fallback.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bind/documents/latin_spelling.h"
#include "host/utf8.h"

namespace quire {

namespace {

// These answers are plain ASCII, so they need no look at the page. A long dash gives two bytes, so
// a form may be wider than the character it replaces.
std::optional<std::string> typographic(char32_t c) {
  switch (c) {
    case U'\u2018': case U'\u2019': case U'\u201A': case U'\u201B': case U'\u2032': return "'";
    case U'\u201C': case U'\u201D': case U'\u201E': case U'\u201F': case U'\u2033': return "\"";
    case U'\u2010': case U'\u2011': case U'\u2012': case U'\u2013': case U'\u2212': return "-";
    case U'\u2014': case U'\u2015': return "--";
    case U'\u2026': return "...";
    case U'\u00A0': case U'\u202F': case U'\u2007': case U'\u2009': case U'\u200A': return " ";
    default: return std::nullopt;
  }
}

// Signs that ICU's transliterators leave as they are, each as the first form the page has.
std::optional<std::string> spelled(char32_t c, CodePage page) {
  // Takes the first form whose characters all have a byte in the page; a form shown only in part
  // is passed over for the next.
  auto first_shown = [page](std::initializer_list<std::u32string_view> forms) -> std::optional<std::string> {
    for (std::u32string_view form : forms) {
      std::string out;
      for (char32_t f : form)
        if (std::optional<uint8_t> b = code_page_byte(page, f)) out.push_back(static_cast<char>(*b));
      // Each character found adds exactly one byte, so equal sizes mean that none was missing.
      if (out.size() == form.size()) return out;
    }
    return std::nullopt;
  };
  switch (c) {
    case U'\u2713': case U'\u2714': case U'\u2705': return first_shown({U"\u221A", U"v"});  // the square root's tick
    case U'\u2717': case U'\u2718': case U'\u274C': return "x";
    // The arrows have no ASCII form to fall back on. On a page without U+2192 the answer is
    // nothing, and U+21D2 goes on to named(), which gives "(rightwards double arrow)".
    case U'\u21D2': case U'\u27F6': case U'\u279C': return first_shown({U"\u2192"});
    case U'\u21D0': case U'\u27F5': return first_shown({U"\u2190"});
    case U'\u2260': return "!=";
    case U'\u20AC': return "EUR";
    case U'\u00A9': return first_shown({U"\u00A9", U"(c)"});
    case U'\u00AE': return first_shown({U"\u00AE", U"(R)"});
    case U'\u2122': return "(TM)";
    default: return std::nullopt;
  }
}

// A box line's arms (up, down, left, right), each 0 (none), 1 (single) or 2 (double), for
// the box lines the PC's pages draw.
struct BoxLine {
  char32_t c;
  // line_stand_in compares these by index, so every row must keep the same order of arms.
  std::array<uint8_t, 4> arms;
};
// clang-format off
constexpr std::array<BoxLine, 40> box_lines{{
  {U'\u2500', {0, 0, 1, 1}}, {U'\u2502', {1, 1, 0, 0}}, {U'\u250C', {0, 1, 0, 1}}, {U'\u2510', {0, 1, 1, 0}},
  {U'\u2514', {1, 0, 0, 1}}, {U'\u2518', {1, 0, 1, 0}}, {U'\u251C', {1, 1, 0, 1}}, {U'\u2524', {1, 1, 1, 0}},
  {U'\u252C', {0, 1, 1, 1}}, {U'\u2534', {1, 0, 1, 1}}, {U'\u253C', {1, 1, 1, 1}}, {U'\u2550', {0, 0, 2, 2}},
  {U'\u2551', {2, 2, 0, 0}}, {U'\u2552', {0, 1, 0, 2}}, {U'\u2553', {0, 2, 0, 1}}, {U'\u2554', {0, 2, 0, 2}},
  {U'\u2555', {0, 1, 2, 0}}, {U'\u2556', {0, 2, 1, 0}}, {U'\u2557', {0, 2, 2, 0}}, {U'\u2558', {1, 0, 0, 2}},
  {U'\u2559', {2, 0, 0, 1}}, {U'\u255A', {2, 0, 0, 2}}, {U'\u255B', {1, 0, 2, 0}}, {U'\u255C', {2, 0, 1, 0}},
  {U'\u255D', {2, 0, 2, 0}}, {U'\u255E', {1, 1, 0, 2}}, {U'\u255F', {2, 2, 0, 1}}, {U'\u2560', {2, 2, 0, 2}},
  {U'\u2561', {1, 1, 2, 0}}, {U'\u2562', {2, 2, 1, 0}}, {U'\u2563', {2, 2, 2, 0}}, {U'\u2564', {0, 1, 2, 2}},
  {U'\u2565', {0, 2, 1, 1}}, {U'\u2566', {0, 2, 2, 2}}, {U'\u2567', {1, 0, 2, 2}}, {U'\u2568', {2, 0, 1, 1}},
  {U'\u2569', {2, 0, 2, 2}}, {U'\u256A', {1, 1, 2, 2}}, {U'\u256B', {2, 2, 1, 1}}, {U'\u256C', {2, 2, 2, 2}},
}};
// clang-format on

const BoxLine* box_line(char32_t c) {
  // Null means that the character is not in the table, and line_stand_in then has nothing to
  // offer.
  for (const BoxLine& line : box_lines)
    if (line.c == c) return &line;
  return nullptr;
}

// A pictograph (an emoji, a sign) as a short stand-in a reader can read: its Unicode
// name in lower case, without the words that only say how it is drawn, in whole words
// to at most 24 letters, in parentheses: U+1F680 as "(rocket)", U+26A0 WARNING SIGN as
// "(warning)", U+1F602 FACE WITH TEARS OF JOY as "(face with tears of joy)". The
// letters of a flag (regional indicators) stand as the capitals they are.
std::optional<std::string> named(char32_t c) {
  constexpr char32_t regional_a = 0x1F1E6, regional_z = 0x1F1FF;
  // U+1F1EB lies 5 after the first indicator and gives "F"; a flag is two such characters, so its
  // two letters come out side by side.
  if (c >= regional_a && c <= regional_z) return std::string(1, static_cast<char>('A' + (c - regional_a)));
  const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
  // Letters, punctuation and unassigned characters stop here, so that they end as `?` and are not
  // spelled out by name.
  if (category != U_OTHER_SYMBOL && category != U_MATH_SYMBOL && category != U_CURRENCY_SYMBOL) return std::nullopt;
  char name[128];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = u_charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
  // A name too long for the buffer counts as a failure too. The name is read by its length from
  // here on, not by a closing NUL.
  if (U_FAILURE(status) || length <= 0) return std::nullopt;
  constexpr size_t longest = 24;
  constexpr std::string_view drawn[] = {"sign", "symbol", "black", "white", "heavy", "medium", "large", "small"};
  constexpr std::string_view joining[] = {"with", "of", "and", "for", "in", "on", "the", "a", "an"};
  std::vector<std::string> words;
  // Splits the name at its spaces. At the last word find() gives npos, which the two min() calls
  // hold to what is left.
  for (std::string_view rest(name, static_cast<size_t>(length)); !rest.empty();) {
    const size_t end = std::min(rest.find(' '), rest.size());
    std::string word(rest.substr(0, end));
    for (char& ch : word) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (std::find(std::begin(drawn), std::end(drawn), word) == std::end(drawn)) words.push_back(word);
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  // The whole name then stands as one word, in its capitals and with its spaces.
  if (words.empty()) words.emplace_back(name, static_cast<size_t>(length));  // nothing but how it is drawn
  std::string shown;
  size_t taken = 0;
  // The 1 is the space before every word but the first. U+1F60D SMILING FACE WITH HEART-SHAPED
  // EYES grows to 7, 12 and 17 letters; the next word would make 30, so three words are taken.
  for (; taken < words.size() && shown.size() + (taken ? 1 : 0) + words[taken].size() <= longest; ++taken)
    shown += (taken ? " " : "") + words[taken];
  // A first word longer than the limit is the one case where a word is cut.
  if (taken == 0) shown = words[0].substr(0, longest);
  // A name cut short must not end in a joining word: "smiling face with" becomes "smiling face". A
  // name taken whole is left alone, and the first word stays in any case.
  while (taken > 1 && taken < words.size() &&
         std::find(std::begin(joining), std::end(joining), words[taken - 1]) != std::end(joining)) {
    shown.resize(shown.size() - words[taken - 1].size() - 1);
    --taken;
  }
  return "(" + shown + ")";
}

ShownForm closest_form(char32_t c, CodePage page) {
  if (c == bad_utf8 || c == 0) return {"?", FormMatch::none};
  // Asked before the page itself, so these characters become plain ASCII even where the page has a
  // byte for them.
  if (std::optional<std::string> t = typographic(c)) return {*t, FormMatch::typographic};
  // Byte 0 is turned down because a ShownForm never holds NUL.
  if (std::optional<uint8_t> b = code_page_byte(page, c); b && *b != 0)
    return {std::string(1, static_cast<char>(*b)), FormMatch::exact};
  if (std::optional<uint8_t> b = line_stand_in(c, page)) return {std::string(1, static_cast<char>(*b)), FormMatch::typographic};
  // Guillemets, where the page lacks them (866 and 737 do, whose texts quote with them).
  if (c == U'\u00AB' || c == U'\u00BB') return {"\"", FormMatch::typographic};
  if (std::optional<std::string_view> t = latin_spelling(c)) return {std::string(*t), FormMatch::transliterated};
  if (std::optional<std::string> t = spelled(c, page)) return {*t, FormMatch::transliterated};
  if (std::optional<std::string> t = named(c)) return {*t, FormMatch::named};
  return {"?", FormMatch::none};
}

}  // namespace

// Picks, among the lines the page has, the one with arms on the same sides and the least total
// difference in weight. For U+2552 (single down, double right), U+250C and U+2554 both differ by
// 1, and U+250C wins because it comes first in the table.
std::optional<uint8_t> line_stand_in(char32_t c, CodePage page) {
  const BoxLine* wanted = box_line(c);
  if (!wanted) return std::nullopt;
  std::optional<uint8_t> best;
  int best_distance = 0;
  for (const BoxLine& line : box_lines) {
    std::optional<uint8_t> b = code_page_byte(page, line.c);
    if (!b) continue;
    int distance = 0;
    bool same_shape = true;
    for (size_t k = 0; k < 4; ++k) {
      // Only whether an arm exists counts here; single against double is left to the distance.
      same_shape = same_shape && (line.arms[k] == 0) == (wanted->arms[k] == 0);
      distance += line.arms[k] > wanted->arms[k] ? line.arms[k] - wanted->arms[k] : wanted->arms[k] - line.arms[k];
    }
    // The strict comparison keeps the earlier line on a tie, so the order of box_lines is part of
    // the result.
    if (same_shape && (!best || distance < best_distance)) best = b, best_distance = distance;
  }
  return best;
}

// Asking ICU costs far more than looking up what it said before: a document in another
// script asks about the same few hundred characters again and again.
ShownForm shown_form(char32_t c, CodePage page) {
  if (c >= 0x20 && c < 0x7F) return {std::string(1, static_cast<char>(c)), FormMatch::exact};  // ASCII is itself
  // Control characters and DEL are worked out each time and stay out of the map.
  if (c < 0x80) return closest_form(c, page);
  static std::unordered_map<uint64_t, ShownForm> known;
  // The page fills the low 8 bits and the character the bits above, so one character on two pages
  // has two entries.
  const uint64_t key = uint64_t{c} << 8 | static_cast<uint8_t>(page);
  auto found = known.find(key);
  if (found == known.end()) found = known.emplace(key, closest_form(c, page)).first;
  return found->second;
}

std::string strict_refusal(char32_t c, CodePage page) {
  // A malformed sequence has no character to name, so it is told apart before unicode_name is
  // asked.
  return c == bad_utf8 ? std::string("the text is not valid UTF-8")
                       : "the character " + unicode_name(c) + " has no form in code page " +
                             std::to_string(code_page_number(page));
}

// Seven characters, two of them unknown, read "7 characters outside code page 437 shown in the
// closest form (2 with none, shown as ?): " and then the places kept, with ", ..." when fewer
// places are listed than characters counted.
std::string closest_forms_warning(const std::string& name, const FormTally& tally, CodePage page) {
  std::string message = std::to_string(tally.count) + (tally.count == 1 ? " character" : " characters") +
                        " outside code page " + std::to_string(code_page_number(page)) + " shown in the closest form";
  if (tally.unknown > 0) message += " (" + std::to_string(tally.unknown) + " with none, shown as ?)";
  message += ": ";
  size_t shown = 0;
  for (const SourcePlace& place : tally.first) {
    message += (shown++ ? ", " : "") + name + ":" + std::to_string(place.line);
    if (place.column > 0) message += ":" + std::to_string(place.column);
  }
  // Places without a line are counted but not kept, so the list may be empty; the ": " just added
  // is then taken off again.
  if (shown == 0) message.resize(message.size() - 2);
  else if (tally.count > shown) message += ", ...";
  return message;
}

void say_character_forms(std::vector<SourceProblem>& problems, std::vector<SourceProblem>& warnings,
                         const StrictRefusal& refused, const FormTally& replaced, const std::string& name,
                         CodePage page) {
  // finish adds its count to the message at every call, so this may run only once for a document.
  refused.finish(problems);
  if (replaced.count > 0)
    warnings.push_back({0, closest_forms_warning(name, replaced, page), 0, replaced.unknown > 0 || replaced.named > 0});
}

}  // namespace quire
