#include "bind/documents/cp437_fallback.h"

#include <optional>
#include <unordered_map>

#include "bind/documents/latin_spelling.h"
#include "host/utf8.h"
#include "screen/cp437.h"

namespace quire {

namespace {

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

// Signs that ICU's transliterators leave as they are.
std::optional<std::string> spelled(char32_t c) {
  switch (c) {
    case U'\u2713': case U'\u2714': case U'\u2705': return std::string(1, '\xFB');  // the square root's tick
    case U'\u2717': case U'\u2718': case U'\u274C': return "x";
    case U'\u21D2': case U'\u27F6': case U'\u279C': return std::string(1, '\x1A');
    case U'\u21D0': case U'\u27F5': return std::string(1, '\x1B');
    case U'\u2260': return "!=";
    case U'\u20AC': return "EUR";
    case U'\u00A9': return "(c)";
    case U'\u00AE': return "(R)";
    case U'\u2122': return "(TM)";
    default: return std::nullopt;
  }
}

Cp437Form closest_form(char32_t c) {
  if (c == bad_utf8 || c == 0) return {"?", Cp437Match::none};
  if (std::optional<std::string> t = typographic(c)) return {*t, Cp437Match::typographic};
  if (std::optional<uint8_t> b = cp437_from_unicode(c); b && *b != 0)
    return {std::string(1, static_cast<char>(*b)), Cp437Match::exact};
  if (std::optional<std::string_view> t = latin_spelling(c)) return {std::string(*t), Cp437Match::transliterated};
  if (std::optional<std::string> t = spelled(c)) return {*t, Cp437Match::transliterated};
  return {"?", Cp437Match::none};
}

}  // namespace

// Asking ICU costs far more than looking up what it said before: a document in another
// script asks about the same few hundred characters again and again.
Cp437Form cp437_form(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return {std::string(1, static_cast<char>(c)), Cp437Match::exact};  // ASCII is itself
  if (c < 0x80) return closest_form(c);
  static std::unordered_map<char32_t, Cp437Form> known;
  auto found = known.find(c);
  if (found == known.end()) found = known.emplace(c, closest_form(c)).first;
  return found->second;
}

std::string strict_refusal(char32_t c) {
  return c == bad_utf8 ? std::string("the text is not valid UTF-8")
                       : "the character " + unicode_name(c) + " has no form in code page 437";
}

std::string closest_forms_warning(const std::string& name, const std::vector<SourcePlace>& places, int unknown) {
  constexpr size_t places_shown = 5;
  std::string message = std::to_string(places.size()) + (places.size() == 1 ? " character" : " characters") +
                        " outside code page 437 shown in the closest form";
  if (unknown > 0) message += " (" + std::to_string(unknown) + " with none, shown as ?)";
  message += ": ";
  for (size_t k = 0; k < places.size() && k < places_shown; ++k)
    message += (k ? ", " : "") + name + ":" + std::to_string(places[k].line) + ":" + std::to_string(places[k].column);
  if (places.size() > places_shown) message += ", ...";
  return message;
}

}  // namespace quire
