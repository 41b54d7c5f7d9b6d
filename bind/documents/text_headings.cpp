#include "bind/documents/text_headings.h"

#include <algorithm>
#include <map>

namespace quire {

namespace {

// A heading is a short line: longer ones are sentences, whatever their case.
constexpr size_t longest_heading = 70;
// How often a pattern must come back before its lines count as headings.
constexpr int pattern_repeats = 3;

bool blank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A line of one rule character, = or -, at least three long.
bool is_underline(const std::string& line) {
  const size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos || line.size() - start < 3) return false;
  const char rule = line[start];
  return (rule == '=' || rule == '-') && line.find_first_not_of(rule, start) == std::string::npos;
}

bool in_capitals(const std::string& line) {
  const auto capitals = std::count_if(line.begin(), line.end(), is_upper);
  return capitals >= 3 && std::none_of(line.begin(), line.end(), is_lower);
}

// The words in front of the line's first number ("Version", "CHANGES FROM"): empty when
// no word stands before a number.
std::string pattern_of(const std::string& line) {
  std::string words;
  for (size_t k = line.find_first_not_of(' '); k < line.size();) {
    size_t end = std::min(line.find(' ', k), line.size());
    const std::string token = line.substr(k, end - k);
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

std::vector<size_t> plain_headings(const std::vector<std::string>& lines) {
  auto blank_at = [&](size_t k) { return k >= lines.size() || blank(lines[k]); };
  // A line alone between blank lines, or alone above its underline.
  std::vector<size_t> alone, headings;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (blank(lines[k]) || (k > 0 && !blank(lines[k - 1])) || lines[k].size() > longest_heading) continue;
    if (is_underline(lines[k])) continue;
    const bool underlined = k + 1 < lines.size() && is_underline(lines[k + 1]);
    if (!blank_at(k + (underlined ? 2 : 1))) continue;
    if (underlined || in_capitals(lines[k])) headings.push_back(k);
    else alone.push_back(k);
  }
  std::map<std::string, int> repeats;
  for (size_t k : alone)
    if (std::string p = pattern_of(lines[k]); !p.empty()) ++repeats[p];
  for (size_t k : alone)
    if (std::string p = pattern_of(lines[k]); !p.empty() && repeats[p] >= pattern_repeats) headings.push_back(k);
  std::sort(headings.begin(), headings.end());
  if (headings.size() < 2) headings.clear();
  return headings;
}

}  // namespace quire
