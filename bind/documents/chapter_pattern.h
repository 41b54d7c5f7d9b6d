// The pattern --chapter-regex gives: lines it matches begin chapters. It is matched in
// time linear in the line, whatever the pattern, so that no text can make a build hang
// or run out of stack; a pattern that needs backtracking (a back-reference, a
// look-around) is refused when it is given, with the reason.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace quire {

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
