// The lines of a book source. A line ends at LF, at CR LF, or at a CR alone, as the
// files of the old Mac OS end them: such a file is many lines, not one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace quire {

// The line that begins at `start`, without its end; `start` moves past the end, to
// `text.size() + 1` after the last line.
inline std::string_view next_source_line(std::string_view text, size_t& start) {
  // A plain loop: find_first_of asks memchr about the two ends for every byte.
  size_t end = std::min(start, text.size());
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  std::string_view line = text.substr(start, end - start);
  start = end + 1;
  if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  return line;
}

}  // namespace quire
