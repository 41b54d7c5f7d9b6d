/*
 * Moves the cursor by the shortest string at hand: move_to starts from a full address, lets a
 * shorter relative way replace it, sends the winner and records the new place. The relative ways
 * trust that record, so wrote_glyph must follow a glyph written, and forget rules them out until
 * the next move or at_home.
 */
#include "terminal/cursor.h"

#include <string>

namespace quire {

// Line feeds are the way down for a few rows only: further, an address is shorter.
constexpr int most_line_feeds = 4;

const std::string& TerminalCursor::right_by(int n) {
  return n == 1 && !terminal_.right_one.empty() ? terminal_.right_one : terminal_.right_by(n);
}

void TerminalCursor::move_to(int row, int column, int lines, int region_last, std::string_view again) {
  if (at(row, column)) return;
  std::string best = terminal_.cursor_at(row, column);
  auto consider = [&best](std::string_view way) {
    if (!way.empty() && way.size() < best.size()) best = way;
  };
  if (known_) {
    if (row == row_) {
      if (!wrap_pending_ && column > column_) {
        consider(right_by(column - column_));
        if (again.size() == static_cast<size_t>(column - column_)) consider(again);
      }
      if (!wrap_pending_ && terminal_.can_move_to_column()) consider(terminal_.to_column(column));
      if (!terminal_.line_start.empty())
        consider(column == 0 ? terminal_.line_start : terminal_.line_start + right_by(column));
    }
    // A line feed on the scroll region's last line, or the terminal's, would scroll it.
    int down = row - row_;
    // With the region's last line at 20, going from row 20 to 21 by line feed is refused, since it
    // would scroll; 10 to 12 is allowed, and so is a start below the region.
    bool feeds_safe = down > 0 && down <= most_line_feeds && !terminal_.down_one.empty() &&
                      !terminal_.line_start.empty() && row < lines &&
                      !(region_last >= row_ && region_last < row);
    if (feeds_safe) {
      std::string feeds;
      for (int n = 0; n < down; ++n) feeds += terminal_.down_one;
      consider(terminal_.line_start + feeds + (column == 0 ? "" : right_by(column)));
      if (!wrap_pending_ && column >= column_)
        consider(feeds + (column == column_ ? "" : right_by(column - column_)));
    }
  }
  bytes_.put(best);
  row_ = row;
  column_ = column;
  known_ = true;
  wrap_pending_ = false;
}

// In 80 columns, a glyph in column 78 moves the record to 79. One in column 79 leaves it there,
// with the wrap pending if the terminal delays it, or unknown if it wraps at once.
void TerminalCursor::wrote_glyph(int columns) {
  if (column_ < columns - 1)
    ++column_;
  else if (terminal_.wraps_at_margin && terminal_.wrap_delayed)
    wrap_pending_ = true;
  else if (terminal_.wraps_at_margin)
    known_ = false;
}

void TerminalCursor::at_home() {
  row_ = column_ = 0;
  known_ = true;
  wrap_pending_ = false;
}

}  // namespace quire
