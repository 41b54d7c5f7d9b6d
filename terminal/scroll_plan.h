// Whether rows that moved up or down together are best scrolled where they are, inside a
// scroll region of the rows they span, rather than drawn again: a pure choice from what
// the terminal shows and what it is to show.
#pragma once

#include <array>

#include "screen/screen_memory.h"

namespace quire {

struct ScrollPlan {
  // Each row of the region is to show what the terminal shows `distance` rows below it
  // (above it, when negative); 0: no scroll pays.
  int distance = 0;
  int top = -1, bottom = -1;  // the region, in rows of the screen
  bool scrolls() const { return distance != 0; }
};

// What the terminal shows of the screen: its cells, and which rows are known to be so.
struct ShownRows {
  const ScreenMemory::Bytes& cells;
  const std::array<bool, screen_rows>& known;
  int rows;  // of the screen on the terminal
};

// `can_up`, `can_down`: whether the terminal scrolls its rows up (a line feed at the
// region's foot) and down (a reverse one at its head).
ScrollPlan plan_scroll(const ShownRows& shown, const ScreenMemory::Bytes& wanted, bool can_up, bool can_down);

}  // namespace quire
