// The lines of a book source. A line ends at LF, at CR LF, or at a CR alone, as the
// files of the old Mac OS end them: such a file is many lines, not one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "host/byte_words.h"

namespace quire {

// Where the line that runs on from `at` ends: the first LF or CR at or after it, else the
// text's end. Eight bytes at a time while none of them ends a line (find_first_of would
// ask memchr about the two ends for every byte).
inline size_t line_end(std::string_view text, size_t at) {
  using namespace byte_words;
  for (; at + 8 <= text.size(); at += 8) {
    const uint64_t w = load(text.data() + at);
    if (any_equal(w, '\n') || any_equal(w, '\r')) break;
  }
  while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
  return at;
}

// The line that begins at `start`, without its end; `start` moves past the end, to
// `text.size() + 1` after the last line.
inline std::string_view next_source_line(std::string_view text, size_t& start) {
  const size_t end = line_end(text, std::min(start, text.size()));
  std::string_view line = text.substr(start, end - start);
  start = end + 1;
  if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  return line;
}

}  // namespace quire
