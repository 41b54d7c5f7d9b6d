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

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Appends the characters of `piece` in front of the first number to `words`; whether a
// number has come.
bool words_before_number(std::string_view piece, std::string& words) {
  for (char c : piece) {
    if (is_digit(c)) return true;
    words += c;
  }
  return false;
}

// The lines of the book before each heading, and in the whole document: every source
// line at least one, a long one as many as it fills.
struct Reckoning {
  std::vector<size_t> before;  // by heading
  size_t total = 0;
};

Reckoning reckon(std::string_view text, const std::vector<PlannedHeading>& headings) {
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
  Levels(std::vector<PlannedHeading> headings, std::string_view text)
      : headings_(std::move(headings)), lines_(reckon(text, headings_)) {
    for (const PlannedHeading& h : headings_) used_ |= 1u << h.level;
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
    for (const PlannedHeading& h : headings_)
      if (h.numbered && (h.level <= level || h.level == deeper)) ++counts[h.words][h.level == deeper];
    return std::any_of(counts.begin(), counts.end(), [](const auto& c) {
      return c.second[0] >= alike_at_chapters && c.second[1] >= alike_deeper;
    });
  }

 private:
  std::vector<PlannedHeading> headings_;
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

// The source as its lines read, for the headings a plan is foreseen from: blocks are told
// apart by their first characters alone, so that the reading costs a look at each line.
// It is sure of the headings where it meets nothing it does not read as cmark does: no
// list, table, HTML, underlined heading, tab before a line's text, lone carriage return
// or NUL, fence followed by more than plain ASCII, and no markup in a heading.
class HeadingScan {
 public:
  explicit HeadingScan(ChapterHeadings& headings) : headings_(headings) {}

  bool sure() const { return sure_; }

  void line(std::string_view text, int number) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (std::memchr(text.data(), '\r', text.size()) || std::memchr(text.data(), '\0', text.size())) sure_ = false;
    const size_t indent = std::min(text.find_first_not_of(' '), text.size());
    const std::string_view rest = text.substr(indent);
    if (!rest.empty() && rest[0] == '\t') sure_ = false;
    if (fence_ != 0) {  // code: only its closing fence counts
      if (indent < 4 && run_of(rest, fence_) >= fence_length_ && blank(rest.substr(run_of(rest, fence_))))
        fence_ = 0;
      return;
    }
    if (blank(rest)) return end_paragraph();
    if (indent >= 4) return;  // code, or a paragraph's next line
    if (const size_t fence = std::max(run_of(rest, '`'), run_of(rest, '~')); fence >= 3) {
      fence_ = rest[0];
      fence_length_ = fence;
      // A fence is known by cmark's own rules only where its info string is plain.
      if (!printable(rest.substr(fence)) || (fence_ == '`' && rest.find('`', fence) != std::string_view::npos))
        sure_ = false;
      return end_paragraph();
    }
    if (const size_t hashes = run_of(rest, '#');
        hashes >= 1 && hashes <= 6 && (hashes == rest.size() || rest[hashes] == ' ' || rest[hashes] == '\t')) {
      const std::string_view heading = atx_text(rest.substr(hashes));
      if (!plain_heading(heading)) sure_ = false;
      headings_.add(static_cast<int>(hashes), number, heading);
      return end_paragraph();
    }
    if (underline(rest, '=') || underline(rest, '-')) {
      sure_ = false;
      if (paragraph_line_ > 0) headings_.add(rest[0] == '=' ? 1 : 2, paragraph_line_, paragraph_);
      return end_paragraph();
    }
    if (std::string_view("-*+|<:").find(rest[0]) != std::string_view::npos || is_digit(rest[0])) {
      sure_ = false;
      return end_paragraph();
    }
    if (rest[0] == '>') return end_paragraph();  // a quote's headings are not the book's
    if (paragraph_line_ == 0) paragraph_line_ = number;
    if (paragraph_.size() < longest_kept) paragraph_.append(rest.substr(0, longest_kept));
  }

 private:
  static constexpr size_t longest_kept = 1024;  // of a paragraph's text, for its words

  static size_t run_of(std::string_view s, char c) { return std::min(s.find_first_not_of(c), s.size()); }
  static bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }
  static bool underline(std::string_view s, char c) { return run_of(s, c) > 0 && blank(s.substr(run_of(s, c))); }

  // A heading's text after its #s: without the blanks around it and a closing run of #s.
  static std::string_view atx_text(std::string_view s) {
    const auto trim = [](std::string_view& t) {
      t.remove_prefix(std::min(t.find_first_not_of(" \t"), t.size()));
      while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    };
    trim(s);
    const size_t closing = s.find_last_not_of('#');
    if (closing == std::string_view::npos) return {};
    if (closing + 1 < s.size() && (s[closing] == ' ' || s[closing] == '\t')) s = s.substr(0, closing + 1);
    trim(s);
    return s;
  }

  static bool printable(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '\t' || (c >= 0x20 && c < 0x7F); });
  }

  // Whether cmark's text of the heading is as written: no markup, entity or escape in it,
  // and before its number nothing but printable ASCII.
  static bool plain_heading(std::string_view heading) {
    if (heading.find_first_of("\\`*_&<>[]!~") != std::string_view::npos) return false;
    for (char c : heading) {
      if (is_digit(c)) return true;
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
    }
    return true;
  }

  void end_paragraph() {
    paragraph_line_ = 0;
    paragraph_.clear();
  }

  ChapterHeadings& headings_;
  char fence_ = 0;  // the open fence's character
  size_t fence_length_ = 0;
  int paragraph_line_ = 0;  // where the open paragraph began
  std::string paragraph_;
  bool sure_ = true;
};

}  // namespace

bool ChapterHeadings::count(int level, int line) {
  if (level < 1 || level > 6) return false;
  if (level == 1) only_top_line_ = count_[1] == 0 ? line : 0;
  ++count_[level];
  if (wanted_ > 0) return false;
  headings_.push_back({static_cast<uint32_t>(std::max(line, 1)), 0, static_cast<uint8_t>(level), false});
  return true;
}

// Only a numbered heading's words are kept, as only they are compared.
void ChapterHeadings::keep_words(std::string words, PlannedHeading& h) {
  h.numbered = true;
  const size_t start = words.find_first_not_of(' ');
  words = start == std::string::npos ? std::string() : words.substr(start);
  while (!words.empty() && words.back() == ' ') words.pop_back();
  h.words = words_.try_emplace(std::move(words), static_cast<uint32_t>(words_.size())).first->second;
}

void ChapterHeadings::add(cmark_node* heading, int line) {
  if (!count(cmark_node_get_heading_level(heading), line)) return;
  std::string words;
  bool numbered = false;
  cmark_iter* it = cmark_iter_new(heading);
  for (cmark_event_type ev; !numbered && (ev = cmark_iter_next(it)) != CMARK_EVENT_DONE;) {
    cmark_node* n = cmark_iter_get_node(it);
    if (ev != CMARK_EVENT_ENTER || (cmark_node_get_type(n) != CMARK_NODE_TEXT && cmark_node_get_type(n) != CMARK_NODE_CODE))
      continue;
    const char* s = cmark_node_get_literal(n);
    numbered = s && words_before_number(s, words);
  }
  cmark_iter_free(it);
  if (numbered) keep_words(std::move(words), headings_.back());
}

void ChapterHeadings::add(int level, int line, std::string_view text) {
  if (!count(level, line)) return;
  std::string words;
  if (words_before_number(text, words)) keep_words(std::move(words), headings_.back());
}

ChapterPlan ChapterHeadings::plan(std::string_view text) && {
  ChapterPlan plan;
  plan.only_top_line = only_top_line_;
  if (wanted_ > 0) {
    plan.level = wanted_;
    plan.chosen = true;
    return plan;
  }
  int first = 0;
  if (count_[1] == 1) {
    first = 2;
  } else {
    for (int level = 1; level <= 6 && first == 0; ++level)
      if (count_[level] > 1) first = level;
    for (int level = 1; level <= 6 && first == 0; ++level)
      if (count_[level] > 0) first = level;
  }
  if (first > 0) plan.level = automatic_level(Levels(std::move(headings_), text), first);
  return plan;
}

ChapterPlan plan_chapters(cmark_node* document, std::string_view text, int wanted) {
  ChapterHeadings headings(wanted);
  for (cmark_node* n = cmark_node_first_child(document); n; n = cmark_node_next(n))
    if (cmark_node_get_type(n) == CMARK_NODE_HEADING) headings.add(n, cmark_node_get_start_line(n));
  return std::move(headings).plan(text);
}

ForeseenPlan foreseen_plan(std::string_view text, int wanted) {
  ChapterHeadings headings(wanted);
  HeadingScan scan(headings);
  int number = 1;
  for (size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0; start < text.size(); ++number) {
    const void* feed = std::memchr(text.data() + start, '\n', text.size() - start);
    const size_t end = feed ? static_cast<size_t>(static_cast<const char*>(feed) - text.data()) : text.size();
    scan.line(text.substr(start, end - start), number);
    start = end + 1;
  }
  return {std::move(headings).plan(text), scan.sure()};
}

}  // namespace quire
