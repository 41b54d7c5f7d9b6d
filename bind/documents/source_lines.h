// The lines of a book source. A line ends at LF, at CR LF, or at a CR alone, as the
// files of the old Mac OS end them: such a file is many lines, not one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quire {

// Where the line that runs on from `at` ends: the first LF or CR at or after it, else the
// text's end. Eight bytes at a time while none of them ends a line (find_first_of would
// ask memchr about the two ends for every byte).
inline size_t line_end(std::string_view text, size_t at) {
  constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
  const auto has_byte = [](uint64_t w, uint8_t b) {
    const uint64_t x = w ^ (ones * b);
    return ((x - ones) & ~x & highs) != 0;
  };
  for (uint64_t w; at + 8 <= text.size(); at += 8) {
    std::memcpy(&w, text.data() + at, sizeof w);
    if (has_byte(w, '\n') || has_byte(w, '\r')) break;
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
