// What the reader remembers between keys beside the book's own state fields: the last
// text searched for, the match it last showed, and a key the next pass is to handle.
// All of it is fixed storage in the context, so finding costs no heap.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "screen/console.h"

namespace quire {

inline constexpr unsigned find_text_capacity = 30;

// Text typed into a box, as character codes: the longest a box takes is a search.
struct TypedText {
  std::array<uint8_t, find_text_capacity> chars{};
  unsigned length = 0;

  bool empty() const { return length == 0; }
  void add(uint8_t c) {
    if (length < chars.size()) chars[length++] = c;
  }
  void remove_last() {
    if (length > 0) --length;
  }
  std::span<const uint8_t> view() const { return {chars.data(), length}; }
};

// Where a match stands: its stored line, and its cells counted along the rows that line
// fills (a line wider than a row goes on at the start of the next one).
struct Match {
  unsigned chapter = 0;  // from 0
  unsigned line = 0;     // from 0
  unsigned top = 0;      // the chapter_top that showed it
  unsigned first_cell = 0;
  unsigned cells = 0;
  unsigned row_cells = 1;  // cells in each of the line's rows
};

struct FindMemory {
  TypedText last_search;  // empty until the first search
  std::optional<Match> match;  // the last match shown
  bool mark_match = false;     // paint the match on the next pass, until the next key
  std::optional<KeyEvent> held_key;  // read under a notice, handled on the next pass
};

}  // namespace quire
