// Where the terminal's cursor is, and the shortest way the description offers from there
// to a cell: an address, a move along the row or to a column, a carriage return, a few
// line feeds, or the cells between written again.
#pragma once

#include <string_view>

#include "terminal/bytes.h"
#include "terminal/description.h"

namespace quire {

class TerminalCursor {
 public:
  TerminalCursor(TerminalDescription& terminal, TerminalBytes& bytes) : terminal_(terminal), bytes_(bytes) {}

  int row() const { return row_; }
  int column() const { return column_; }
  bool at(int row, int column) const { return known_ && !wrap_pending_ && row == row_ && column == column_; }
  // Whether a way right along its row by writing cells again could be taken to `column`.
  bool could_write_over_to(int row, int column) const {
    return known_ && !wrap_pending_ && row == row_ && column > column_;
  }

  // `lines`: the terminal's, and `region_last` the scroll region's last line (-1: the
  // terminal's), on which a line feed would scroll. `again`: the bytes that write the
  // cells from the cursor to `column` again as the terminal shows them, or empty.
  void move_to(int row, int column, int lines, int region_last, std::string_view again = {});

  // A glyph was written at the cursor, in column `column` of a terminal `columns` wide.
  void wrote_glyph(int columns);
  // After a clear: the top left corner.
  void at_home();
  // After what leaves the cursor where terminals differ.
  void forget() { known_ = false; }

 private:
  const std::string& right_by(int n);

  TerminalDescription& terminal_;
  TerminalBytes& bytes_;
  int row_ = 0, column_ = 0;
  bool known_ = false;
  bool wrap_pending_ = false;  // written in the last column; only cr or an address may follow
};

}  // namespace quire
