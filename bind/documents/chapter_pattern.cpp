#include "bind/documents/chapter_pattern.h"

#include <re2/re2.h>

namespace quire {

namespace {

std::string too_large(const std::string& steps = {}) {
  return "the pattern is too large to match quickly: " + (steps.empty() ? std::string() : steps + " steps, ") +
         "at most " + std::to_string(largest_pattern_program);
}

}  // namespace

ChapterPattern::ChapterPattern() = default;
ChapterPattern::ChapterPattern(ChapterPattern&&) noexcept = default;
ChapterPattern& ChapterPattern::operator=(ChapterPattern&&) noexcept = default;
ChapterPattern::~ChapterPattern() = default;

ChapterPattern ChapterPattern::compile(const std::string& pattern, std::string& why) {
  RE2::Options options;
  options.set_log_errors(false);
  // A source line is read as its bytes: a pattern of UTF-8 characters matches them, and
  // a line that is not UTF-8 is matched all the same.
  options.set_encoding(RE2::Options::EncodingUTF8);
  options.set_max_mem(largest_pattern_memory);
  ChapterPattern out;
  out.re_ = std::make_unique<RE2>(pattern, options);
  if (!out.re_->ok()) {
    why = out.re_->error_code() == RE2::ErrorPatternTooLarge ? too_large() : out.re_->error();
    out.re_.reset();
  } else if (out.re_->ProgramSize() > largest_pattern_program) {
    why = too_large(std::to_string(out.re_->ProgramSize()));
    out.re_.reset();
  }
  return out;
}

bool ChapterPattern::found_in(std::string_view line) const {
  return re_ && RE2::PartialMatch(re2::StringPiece(line.data(), line.size()), *re_);
}

}  // namespace quire
