#include "bind/documents/text_headings.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "host/utf8.h"

namespace quire {

namespace {

// A heading is a short line: longer ones are sentences, whatever their case.
constexpr size_t longest_heading = 70;
// How often a pattern must come back before its lines count as headings.
constexpr int pattern_repeats = 3;
constexpr char section_sign = 0x15;  // §, in code page 437

bool blank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return is_upper(c) ? static_cast<char>(c + 32) : c; }

std::string_view trimmed(std::string_view line) {
  const size_t start = line.find_first_not_of(' ');
  return start == std::string::npos ? std::string_view() : std::string_view(line).substr(start);
}

bool starts_with_word(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if (lower(text[k]) != word[k]) return false;
  return true;
}

std::string_view first_word(std::string_view text) { return text.substr(0, std::min(text.find(' '), text.size())); }

// A line of one rule character, at least three long: = or - under a line of any length,
// as Markdown's headings have them ("Introduction" over "==="), any other at least half
// as long as the line it stands under.
bool is_underline(std::string_view line, size_t under = 0) {
  const std::string_view rule = trimmed(line);
  if (rule.size() < 3 || rule.find_first_not_of(rule[0]) != std::string_view::npos) return false;
  if (rule[0] == '=' || rule[0] == '-') return true;
  return std::string_view("~*#^+").find(rule[0]) != std::string_view::npos && rule.size() * 2 >= under;
}

bool in_capitals(std::string_view line) {
  const auto capitals = std::count_if(line.begin(), line.end(), is_upper);
  return capitals >= 3 && std::none_of(line.begin(), line.end(), is_lower);
}

// The depth of a section number ("2." 0, "2.1" 1, "3.2.4" 2) at the start of `text`,
// and where it ends; nothing when `text` does not begin with one.
struct SectionNumber {
  unsigned depth = 0;
  size_t end = 0;
  bool dotted = false;  // ends in a dot, or has several parts: plainly a section's
};
std::optional<SectionNumber> section_number(std::string_view text) {
  SectionNumber n;
  size_t k = 0;
  for (unsigned parts = 0;; ++parts) {
    const size_t start = k;
    while (k < text.size() && is_digit(text[k])) ++k;
    if (k == start || k - start > 3) return std::nullopt;  // no number, or a year
    n.depth = parts;
    if (k < text.size() && text[k] == '.') {
      n.dotted = true;
      ++k;
      if (k < text.size() && is_digit(text[k])) continue;
    }
    break;
  }
  n.end = k;
  n.dotted = n.dotted || n.depth > 0;
  return n;
}

bool is_roman(std::string_view word) {
  return !word.empty() && word.size() <= 8 &&
         word.find_first_not_of("IVXLCDM") == std::string_view::npos;
}

// The words that begin a division of a book, in the languages documents here come in.
constexpr std::string_view division_words[] = {"chapter", "part", "appendix", "section", "book",
                                               "kapitel", "teil", "anhang",
                                               "chapitre", "partie", "annexe",
                                               "capitulo", "parte", "apendice"};

// The words of a caption: a table's, a figure's, an example's.
constexpr std::string_view caption_words[] = {"table", "tabelle", "tableau", "tabla", "figure", "fig.",
                                              "abbildung", "abb.", "figura", "example", "beispiel",
                                              "exemple", "listing", "illustration", "diagram"};

// A numbered heading, and its depth.
std::optional<unsigned> numbered(std::string_view text) {
  if (!text.empty() && text[0] == section_sign) {
    text.remove_prefix(1);
    while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
    if (std::optional<SectionNumber> n = section_number(text)) return n->depth;
    return std::nullopt;
  }
  if (std::optional<SectionNumber> n = section_number(text)) {
    std::string_view title = text.substr(n->end);
    if (title.empty()) return n->dotted ? std::optional<unsigned>(n->depth) : std::nullopt;
    if (title[0] != ' ') return std::nullopt;  // 1.5x, 2nd, 12:30
    title = title.substr(title.find_first_not_of(' '));
    // A title begins as a title does ("2 Usage", "3.4. /bin : ..."), not as a sum or a
    // date does, and does not run on as a sentence does.
    if (is_digit(title[0]) || (!n->dotted && !is_upper(title[0]))) return std::nullopt;
    if (title.back() == ',' || title.back() == ';') return std::nullopt;
    return n->depth;
  }
  const std::string_view word = first_word(text);
  for (std::string_view division : division_words)
    if (word.size() == division.size() && starts_with_word(word, division)) {
      std::string_view rest = text.substr(word.size());
      if (rest.empty() || rest[0] != ' ') return std::nullopt;
      rest = rest.substr(rest.find_first_not_of(' '));
      std::string_view label = first_word(rest);
      while (!label.empty() && (label.back() == '.' || label.back() == ':')) label.remove_suffix(1);
      if (std::optional<SectionNumber> n = section_number(label); n && n->end == label.size()) return n->depth;
      if (is_roman(label) || (label.size() == 1 && is_upper(label[0]))) return 0u;
      return std::nullopt;
    }
  return std::nullopt;
}

// A numbered heading as a table of contents lists it: without its division's word
// ("Chapter 1. Introduction" is listed "1. Introduction").
std::string_view contents_entry(std::string_view text) {
  const std::string_view word = first_word(text);
  for (std::string_view division : division_words)
    if (word.size() == division.size() && starts_with_word(word, division) && word.size() < text.size())
      return text.substr(text.find_first_not_of(' ', word.size()));
  return text;
}

bool is_caption(std::string_view text) {
  const std::string_view word = first_word(text);
  return std::any_of(std::begin(caption_words), std::end(caption_words), [&](std::string_view caption) {
    return word.size() == caption.size() && starts_with_word(word, caption);
  });
}

// A pointer to another part of the text, a list's item, not a heading of its own: an
// indented item ("    * Abschnitt 1.2, ..."), or "See ...". An outline's heading stands
// at the margin ("* Noteworthy changes in release 9.1", as Emacs writes NEWS files).
bool is_reference(std::string_view line) {
  const std::string_view text = trimmed(line);
  const bool indented = text.size() < line.size();
  return (indented && (text.starts_with("* ") || text.starts_with("- "))) || text.starts_with("See ");
}

bool is_copyright(std::string_view text) {
  for (std::string_view word : {"copyright", "(c) ", "spdx-license", "licensed under", "all rights reserved"})
    if (starts_with_word(text, word)) return true;
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), lower);
  return lowered.find("copyright (c)") != std::string::npos || lowered.find("all rights reserved") != std::string::npos;
}

// The words in front of the line's first number ("Version", "CHANGES FROM"): empty when
// no word stands before a number.
std::string pattern_of(std::string_view line) {
  std::string words;
  for (size_t k = line.find_first_not_of(' '); k < line.size();) {
    size_t end = std::min(line.find(' ', k), line.size());
    const std::string token(line.substr(k, end - k));
    if (std::any_of(token.begin(), token.end(), is_digit)) return words;
    if (std::any_of(token.begin(), token.end(), [](char c) { return is_upper(c) || is_lower(c); }))
      words += (words.empty() ? "" : " ") + token;
    else if (!words.empty())
      words += " " + token;
    k = line.find_first_not_of(' ', end);
  }
  return {};
}

}  // namespace

std::optional<unsigned> cjk_division(std::string_view utf8) {
  size_t k = 0;
  // Past the line's end there is nothing: a NUL, which no heading holds.
  const auto next = [&] { return k < utf8.size() ? next_utf8(utf8, k) : U'\0'; };
  // Most lines begin with ASCII, which begins no division: they are passed at once.
  while (k < utf8.size() && utf8[k] == ' ') ++k;
  if (k == utf8.size() || static_cast<unsigned char>(utf8[k]) < 0x80) return std::nullopt;
  char32_t c = next();
  while (c == U' ' || c == U'\u3000') c = next();
  if (c != U'\u7B2C') return std::nullopt;  // 第, "the ...th"
  bool counted = false;
  for (c = next(); (c >= U'0' && c <= U'9') || (c >= U'\uFF10' && c <= U'\uFF19') ||
                               std::u32string_view(U"\u3007\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u4E5D\u5341\u767E\u5343").find(c) !=
                                   std::u32string_view::npos;
       c = next())
    counted = true;
  if (!counted) return std::nullopt;
  if (c == U'\u7AE0' || c == U'\u90E8' || c == U'\u7DE8' || c == U'\u7F16' || c == U'\u7BC7') return 0u;  // 章 部 編 编 篇
  if (c == U'\u7BC0' || c == U'\u8282') return 1u;                                                      // 節 节
  return std::nullopt;
}

std::vector<PlainHeading> plain_headings(const CellLines& lines, const std::vector<PlainHeading>* divisions) {
  // The division written in line `k`, if any: the lines are asked in order.
  size_t next_division = 0;
  auto division_at = [&](size_t k) -> std::optional<unsigned> {
    if (!divisions) return std::nullopt;
    while (next_division < divisions->size() && (*divisions)[next_division].line < k) ++next_division;
    if (next_division < divisions->size() && (*divisions)[next_division].line == k) return (*divisions)[next_division].depth;
    return std::nullopt;
  };
  auto blank_at = [&](size_t k) { return k >= lines.size() || blank(lines[k]); };
  // A line alone between blank lines, or alone above its underline.
  struct Found {
    PlainHeading heading;
    bool numbered, underlined;
  };
  std::vector<Found> found;
  std::vector<size_t> alone;
  bool structured = false;  // numbered or underlined headings: the text's own structure
  int numbered_underlined = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (blank(lines[k]) || (k > 0 && !blank(lines[k - 1])) || lines[k].size() > longest_heading) continue;
    const std::string_view text = trimmed(lines[k]);
    if (is_underline(lines[k])) continue;
    const bool underlined = k + 1 < lines.size() && is_underline(lines[k + 1], text.size());
    if (!blank_at(k + (underlined ? 2 : 1))) continue;
    if (is_reference(lines[k]) || is_caption(text) || is_copyright(text)) continue;
    const std::optional<unsigned> division = division_at(k);
    const std::optional<unsigned> depth = division ? division : numbered(text);
    structured = structured || depth || underlined;
    if (depth && underlined) ++numbered_underlined;
    if (depth || underlined || in_capitals(lines[k])) found.push_back({{k, depth.value_or(0)}, depth.has_value(), underlined});
    else alone.push_back(k);
  }
  // A table of contents lists the numbered headings before they come, one entry after
  // another: a numbered line followed by another, and alike to a later one, is its entry.
  auto followed_by_number = [&](size_t line) {
    size_t next = line + 1;
    if (next < lines.size() && is_underline(lines[next])) ++next;
    while (next < lines.size() && blank(lines[next])) ++next;
    return next < lines.size() && numbered(trimmed(lines[next])).has_value();
  };
  std::map<std::string_view, size_t> last_of;
  for (size_t k = 0; k < found.size(); ++k)
    if (found[k].numbered) last_of[contents_entry(trimmed(lines[found[k].heading.line]))] = k;
  // A text that underlines its numbered headings numbers its lists' items alone on
  // their lines too ("1. Russ Allbery"): those are no headings.
  std::vector<PlainHeading> headings;
  for (size_t k = 0; k < found.size(); ++k) {
    const Found& f = found[k];
    if (f.numbered && last_of[contents_entry(trimmed(lines[f.heading.line]))] != k && followed_by_number(f.heading.line))
      continue;
    if (!f.numbered || f.underlined || numbered_underlined < 2 || in_capitals(lines[f.heading.line]))
      headings.push_back(f.heading);
  }
  // The same words before a number, again and again, are a changelog's releases: in a
  // text numbered or underlined by its author they are captions and references instead.
  if (!structured) {
    std::map<std::string, int> repeats;
    for (size_t k : alone)
      if (std::string p = pattern_of(lines[k]); !p.empty()) ++repeats[p];
    for (size_t k : alone)
      if (std::string p = pattern_of(lines[k]); !p.empty() && repeats[p] >= pattern_repeats) headings.push_back({k, 0});
  }
  std::sort(headings.begin(), headings.end(),
            [](const PlainHeading& x, const PlainHeading& y) { return x.line < y.line; });
  if (headings.size() < 2) headings.clear();
  return headings;
}

}  // namespace quire
