// The pattern --chapter-regex gives: lines it matches begin chapters. It is matched in
// time linear in the line, whatever the pattern, so that no text can make a build hang
// or run out of stack; a pattern that needs backtracking (a back-reference, a
// look-around) is refused when it is given, with the reason. So is a pattern too large:
// matching costs time in proportion to the pattern's program for each byte where its
// automaton grows past its memory, so both are bounded, and a build with any pattern
// stays a small multiple of one without.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace quire {

// Far above what a heading's pattern takes (^Chapter [0-9]+ is 6 steps, an alternation of
// a dozen words about 70).
inline constexpr int largest_pattern_program = 200;
inline constexpr int64_t largest_pattern_memory = int64_t{1} << 20;

class ChapterPattern {
 public:
  ChapterPattern(ChapterPattern&&) noexcept;
  ChapterPattern& operator=(ChapterPattern&&) noexcept;
  ~ChapterPattern();

  // The pattern, or in `why` what keeps it from being one (and then it matches nothing).
  static ChapterPattern compile(const std::string& pattern, std::string& why);

  // Whether the pattern is found anywhere in `line` (^ and $ are the line's ends).
  bool found_in(std::string_view line) const;

 private:
  ChapterPattern();
  std::unique_ptr<re2::RE2> re_;
};

}  // namespace quire
