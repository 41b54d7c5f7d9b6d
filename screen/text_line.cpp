#include "screen/text_line.h"

#include <algorithm>

#include "screen/stored_text.h"

namespace quire {

namespace {

// The row being drawn: where the next cell goes, how many are left, in what colour.
struct Row {
  std::span<uint8_t> cells;  // the screen memory's, or a few rows of scratch
  ScreenOffset pos;
  unsigned cells_left;
  uint8_t attr;

  // `pos` is always a cell's even offset here.
  void put(uint8_t ch) {
    if (pos < cells.size()) {
      cells[pos] = ch;
      cells[pos + 1u] = attr;
    }
    pos = static_cast<ScreenOffset>(pos + 2);
    --cells_left;
  }
  // Where all that is left of the row lies on the screen, its cells are written in one go.
  uint8_t* cells_in_reach() {
    return size_t{pos} + 2u * cells_left <= cells.size() ? cells.data() + pos : nullptr;
  }
  // A run wider than what is left is cut at the row's end.
  void blanks(unsigned n) {
    n = std::min(n, cells_left);
    if (uint8_t* out = cells_in_reach()) {
      for (unsigned k = 0; k < n; ++k) {
        out[2 * k] = ' ';
        out[2 * k + 1] = attr;
      }
      pos = static_cast<ScreenOffset>(pos + 2 * n);
      cells_left -= n;
      return;
    }
    for (; n > 0; --n) put(' ');
  }
  // The characters that show as themselves, copied while the row has room.
  bool plain_characters(Text& line) {
    uint8_t* out = cells_in_reach();
    if (!out) return false;
    const uint8_t a = attr;
    size_t n = take_plain_characters(line, cells_left, [out, a](size_t k, uint8_t b) {
      out[2 * k] = b;
      out[2 * k + 1] = a;
    });
    pos = static_cast<ScreenOffset>(pos + 2 * n);
    cells_left -= static_cast<unsigned>(n);
    return n > 0;
  }
};

}  // namespace

TextLineResult render_text_line(Canvas c, ScreenOffset pos, Text line) {
  return render_text_line(c.screen.bytes(), c.image, pos, line);
}

TextLineResult render_text_line(std::span<uint8_t> cells, const ProgramImage& image, ScreenOffset pos,
                                Text line) {
  pos = static_cast<ScreenOffset>(pos & ~1u);
  const ScreenOffset next_row = static_cast<ScreenOffset>(pos + row_bytes);
  unsigned to_row_end = screen_columns - (pos % row_bytes) / 2;
  Row row{cells, pos, std::min<unsigned>(image.word(Field::text_width), to_row_end), image.colour(1)};

  using Kind = StoredItem::Kind;
  for (;;) {
    if (row.plain_characters(line)) {
      if (row.cells_left == 0) break;
      continue;
    }
    StoredItem item = peek_item(line, Encoding::text_line);
    if (item.kind == Kind::end) {
      line.at += item.length;
      row.blanks(row.cells_left);
      break;
    }
    if (item.kind == Kind::run || item.kind == Kind::attribute || item.open) {
      line.at += item.length;
      if (item.kind == Kind::run) row.blanks(item.blanks);
      if (item.kind == Kind::attribute) row.attr = item.value;
      continue;
    }
    uint8_t shown = item.value;
    if (item.kind == Kind::markup) {
      uint8_t attr = row.attr;
      int code_shows = apply_markup_code(image, item.value, attr);
      if (code_shows < 0) {
        line.at += item.length;
        row.attr = attr;
        continue;
      }
      shown = static_cast<uint8_t>(code_shows);
    }
    // A code that shows a character needs a cell like any other character, so a full
    // row leaves it, whole, to start the next one.
    if (row.cells_left == 0) break;
    line.at += item.length;
    row.put(shown);
    if (row.cells_left == 0) break;
  }
  return {line, next_row};
}

}  // namespace quire
