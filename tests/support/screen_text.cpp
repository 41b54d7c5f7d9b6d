/*
 * Reads a run of cells from one screen row, either as the stored bytes or turned into UTF-8.
 */
#include "support/screen_text.h"

#include "host/utf8.h"
#include "screen/cp437.h"

namespace quire::testing {

std::string stored_chars(const ScreenMemory& screen, int row, int column, int count) {
  std::string out;
  for (int c = column; c < column + count; ++c) out.push_back(static_cast<char>(screen.char_at(cell_offset(row, c))));
  return out;
}

std::string cells_text(const ScreenMemory& screen, int row, int column, int count) {
  std::string out;
  // One cell may add several bytes: 0xB3 becomes E2 94 82.
  for (int c = column; c < column + count; ++c) append_utf8(out, cp437_glyph(screen.char_at(cell_offset(row, c))));
  return out;
}

}  // namespace quire::testing
