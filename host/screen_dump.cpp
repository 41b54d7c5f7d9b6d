/*
 * Copies screen memory into a string, either as text without the cell attributes or as raw bytes
 * that keep them.
 */
#include "host/screen_dump.h"

#include "host/utf8.h"

namespace quire {

std::string dump_text(const ScreenMemory& screen, CodePage page) {
  std::string out;
  // Allows three UTF-8 bytes a cell plus the newline: 25 * 241 = 6,025 bytes.
  out.reserve(screen_rows * (screen_columns * 3 + 1));
  for (int row = 0; row < screen_rows; ++row) {
    for (int col = 0; col < screen_columns; ++col)
      append_utf8(out, code_page_glyph(page, screen.char_at(cell_offset(row, col))));
    out += '\n';
  }
  return out;
}

std::string dump_cells(const ScreenMemory& screen, uint16_t cursor_pos, uint16_t cursor_shape) {
  std::string out(screen.bytes().begin(), screen.bytes().end());
  for (uint16_t word : {cursor_pos, cursor_shape}) {
    // Low byte first: 0x0607 goes out as 07 06.
    out += static_cast<char>(word & 0xFF);
    out += static_cast<char>(word >> 8);
  }
  return out;
}

}  // namespace quire
