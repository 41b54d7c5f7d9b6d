#include "bind/documents/markdown_chapters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <string>
#include <vector>

namespace quire {

namespace {

// The cells of a filled line, as a source line's bytes are reckoned.
constexpr size_t filled_width = 77;
// How many headings of the chapter levels, and of the next, must be numbered alike
// before the next starts chapters too.
constexpr int alike_at_chapters = 2, alike_deeper = 1;

// A document may be nothing but headings: each is kept in a few bytes, the words in
// front of its number once for all the headings that share them.
struct Heading {
  uint32_t line;      // from 1
  uint32_t words;     // the text in front of its first number ("Version", "v", ""), by its number
  uint8_t level;
  bool numbered;      // a number stands in it
};

// The words in front of the headings' numbers, each once, numbered in the order found.
class HeadingWords {
 public:
  uint32_t number_of(std::string words) {
    const auto [at, added] = numbers_.try_emplace(std::move(words), static_cast<uint32_t>(numbers_.size()));
    return at->second;
  }

 private:
  std::unordered_map<std::string, uint32_t> numbers_;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The words in front of the heading's first number, read from its text as far as that;
// only a numbered heading's are kept, as only they are compared.
void read_words(cmark_node* heading, Heading& h, HeadingWords& all) {
  std::string words;
  cmark_iter* it = cmark_iter_new(heading);
  for (cmark_event_type ev; !h.numbered && (ev = cmark_iter_next(it)) != CMARK_EVENT_DONE;) {
    cmark_node* n = cmark_iter_get_node(it);
    if (ev != CMARK_EVENT_ENTER || (cmark_node_get_type(n) != CMARK_NODE_TEXT && cmark_node_get_type(n) != CMARK_NODE_CODE))
      continue;
    const char* s = cmark_node_get_literal(n);
    for (; s && *s && !h.numbered; ++s) {
      if (is_digit(*s)) h.numbered = true;
      else words += *s;
    }
  }
  cmark_iter_free(it);
  if (!h.numbered) return;
  const size_t start = words.find_first_not_of(' ');
  words = start == std::string::npos ? std::string() : words.substr(start);
  while (!words.empty() && words.back() == ' ') words.pop_back();
  h.words = all.number_of(std::move(words));
}

// The lines of the book before each heading, and in the whole document: every source
// line at least one, a long one as many as it fills.
struct Reckoning {
  std::vector<size_t> before;  // by heading
  size_t total = 0;
};

Reckoning reckon(std::string_view text, const std::vector<Heading>& headings) {
  Reckoning out;
  out.before.reserve(headings.size());
  size_t line = 1, next = 0;
  for (size_t start = 0; start < text.size(); ++line) {
    for (; next < headings.size() && headings[next].line <= line; ++next) out.before.push_back(out.total);
    const void* feed = std::memchr(text.data() + start, '\n', text.size() - start);
    const size_t end = feed ? static_cast<size_t>(static_cast<const char*>(feed) - text.data()) : text.size();
    out.total += std::max<size_t>(1, (end - start + filled_width - 1) / filled_width);
    start = end + 1;
  }
  for (; next < headings.size(); ++next) out.before.push_back(out.total);
  return out;
}

class Levels {
 public:
  Levels(std::vector<Heading> headings, std::string_view text)
      : headings_(std::move(headings)), lines_(reckon(text, headings_)) {
    for (const Heading& h : headings_) used_ |= 1u << h.level;
  }

  // The next deeper level that any heading has, or 0.
  int deeper(int level) const {
    for (int next = level + 1; level > 0 && next <= 6; ++next)
      if (used_ & (1u << next)) return next;
    return 0;
  }

  // The lines of the longest chapter when headings down to `level` start chapters.
  size_t longest(int level) const {
    size_t longest = 0, start = 0;
    for (size_t k = 0; k < headings_.size(); ++k)
      if (headings_[k].level <= level) {
        longest = std::max(longest, lines_.before[k] - start);
        start = lines_.before[k];
      }
    return std::max(longest, lines_.total - start);
  }

  // Whether headings of `deeper` are numbered as the chapters down to `level` are: the
  // same words in front of a number, at both.
  bool numbered_alike(int level, int deeper) const {
    std::unordered_map<uint32_t, std::array<int, 2>> counts;
    for (const Heading& h : headings_)
      if (h.numbered && (h.level <= level || h.level == deeper)) ++counts[h.words][h.level == deeper];
    return std::any_of(counts.begin(), counts.end(), [](const auto& c) {
      return c.second[0] >= alike_at_chapters && c.second[1] >= alike_deeper;
    });
  }

 private:
  std::vector<Heading> headings_;
  Reckoning lines_;
  unsigned used_ = 0;
};

// The automatic level, from the first: deeper while the next level is numbered alike,
// then deeper while a chapter is long and a deeper level makes the longest shorter.
int automatic_level(const Levels& levels, int first) {
  int level = first;
  for (int next = levels.deeper(level); next != 0 && levels.numbered_alike(level, next); next = levels.deeper(level))
    level = next;
  size_t best = levels.longest(level);
  if (best <= long_chapter_lines) return level;
  int chosen = level;
  for (int next = levels.deeper(level); next != 0; next = levels.deeper(next)) {
    const size_t longest = levels.longest(next);
    if (longest <= long_chapter_lines) return next;
    if (longest < best) {
      best = longest;
      chosen = next;
    }
  }
  return chosen;
}

}  // namespace

ChapterPlan plan_chapters(cmark_node* document, std::string_view text, int wanted) {
  ChapterPlan plan;
  std::array<int, 7> count{};
  std::vector<Heading> headings;
  HeadingWords words;
  for (cmark_node* n = cmark_node_first_child(document); n; n = cmark_node_next(n)) {
    if (cmark_node_get_type(n) != CMARK_NODE_HEADING) continue;
    int level = cmark_node_get_heading_level(n);
    if (level < 1 || level > 6) continue;
    if (level == 1) plan.only_top = count[1] == 0 ? n : nullptr;
    ++count[level];
    if (wanted == 0) {
      headings.push_back({static_cast<uint32_t>(std::max(cmark_node_get_start_line(n), 1)), 0,
                          static_cast<uint8_t>(level), false});
      read_words(n, headings.back(), words);
    }
  }
  if (wanted > 0) {
    plan.level = wanted;
    plan.chosen = true;
    return plan;
  }
  int first = 0;
  if (count[1] == 1) {
    first = 2;
  } else {
    for (int level = 1; level <= 6 && first == 0; ++level)
      if (count[level] > 1) first = level;
    for (int level = 1; level <= 6 && first == 0; ++level)
      if (count[level] > 0) first = level;
  }
  if (first > 0) plan.level = automatic_level(Levels(std::move(headings), text), first);
  return plan;
}

}  // namespace quire
