#include "screen/draw.h"

#include <algorithm>

#include "screen/stored_text.h"

namespace quire {

namespace {

// The markup interpreter. With `draw` false it only reads, following attribute codes,
// so a clipped panel line can be passed over to its end.
struct MarkupRun {
  MarkupResult result;
  bool ended;  // stopped at the string's NUL rather than at the limit
};

// `cells` are the screen memory's bytes, or the few rows a box is read from
// (PanelRows): one routine for both, so the PC's reader carries it once.
void put_cell(std::span<uint8_t> cells, size_t pos, uint8_t ch, uint8_t attr) {
  pos &= ~size_t{1};
  if (pos + 1 < cells.size()) {
    cells[pos] = ch;
    cells[pos + 1] = attr;
  }
}

MarkupRun run_markup(std::span<uint8_t> cells, const ProgramImage& image, ScreenOffset start, Text s,
                     uint8_t attr, unsigned limit, bool draw) {
  // Kept wide so that a position near the top of the 16-bit range runs off the screen
  // instead of wrapping round to its first row.
  size_t pos = start;
  auto result = [&](bool ended) {
    return MarkupRun{{static_cast<ScreenOffset>(pos), attr, s}, ended};
  };
  unsigned written = 0;
  while (written < limit) {
    StoredItem item = take_item(s, Encoding::markup_string);
    if (item.kind == StoredItem::Kind::end) return result(true);
    if (item.open) continue;
    int ch = item.value;
    if (item.kind == StoredItem::Kind::markup) {
      ch = apply_markup_code(image, item.value, attr);
      if (ch < 0) continue;
    }
    if (draw) put_cell(cells, pos, static_cast<uint8_t>(ch), attr);
    pos += 2;
    ++written;
  }
  return result(false);
}

MarkupResult run_panel(std::span<uint8_t> cells, const ProgramImage& image, ScreenOffset pos, Text panel,
                       uint8_t attr) {
  pos = static_cast<ScreenOffset>(pos & ~1u);
  MarkupResult r{pos, attr, panel};
  // Past the last row nothing more can show; that also bounds a panel with no end.
  while (pos < screen_bytes) {
    // A line of fewer than 80 cells is written as it stands, running on in screen memory
    // like any markup string; a longer one is clipped at the end of its row and the rest
    // of it passed over, so that the next line still starts on the next row.
    bool fits = run_markup(cells, image, pos, r.next, r.attr, default_markup_limit, false).ended;
    unsigned cells_to_row_end = screen_columns - (pos % row_bytes) / 2;
    unsigned limit = fits ? default_markup_limit : std::min(cells_to_row_end, default_markup_limit);
    MarkupRun run = run_markup(cells, image, pos, r.next, r.attr, limit, true);
    while (!run.ended)
      run = run_markup(cells, image, run.result.pos, run.result.next, run.result.attr, screen_bytes, false);
    r = run.result;
    if (r.next.peek() == 0) break;
    pos = static_cast<ScreenOffset>(pos + row_bytes);
  }
  return r;
}

}  // namespace

PanelRows panel_rows(const ProgramImage& image, Text panel, uint8_t attr) {
  PanelRows rows;
  run_panel(rows.bytes, image, 0, panel, attr);
  return rows;
}

void draw_box(Canvas c, ScreenOffset pos, uint8_t width, uint8_t height, uint8_t attr) {
  std::span<const uint8_t> fc = c.image.field_bytes(Field::frame_chars);
  auto frame_char = [&](size_t k) -> uint8_t { return k < fc.size() ? fc[k] : ' '; };
  auto row = [&](ScreenOffset at, size_t first) {
    c.screen.put_cell(at, frame_char(first), attr);
    for (unsigned k = 1; k <= width; ++k) c.screen.put_cell(at + 2 * k, frame_char(first + 1), attr);
    c.screen.put_cell(at + 2 * (width + 1), frame_char(first + 2), attr);
  };
  row(pos, 0);
  size_t at = pos;
  for (unsigned r = 0; r <= height; ++r) {
    at += row_bytes;
    if (at >= screen_bytes) return;
    row(static_cast<ScreenOffset>(at), 3);
  }
  at += row_bytes;
  if (at < screen_bytes) row(static_cast<ScreenOffset>(at), 6);
}

void draw_main_frame(Canvas c, uint8_t attr) {
  draw_box(c, c.image.word(Field::screen_origin),
           static_cast<uint8_t>(c.image.word(Field::text_width) & 0xFF),
           static_cast<uint8_t>(c.image.word(Field::frame_rows) & 0xFF), attr);
}

MarkupResult write_markup(Canvas c, ScreenOffset pos, Text s, uint8_t attr, unsigned limit) {
  return run_markup(c.screen.bytes(), c.image, pos, s, attr, limit, true).result;
}

MarkupResult write_panel(Canvas c, ScreenOffset pos, Text panel, uint8_t attr) {
  return run_panel(c.screen.bytes(), c.image, pos, panel, attr);
}

ScreenOffset write_number_rtl(ScreenMemory& screen, ScreenOffset pos, uint32_t value) {
  do {
    screen.put_char(pos, static_cast<uint8_t>('0' + value % 10));
    value /= 10;
    pos = static_cast<ScreenOffset>(pos - 2);
  } while (value != 0);
  return pos;
}

unsigned markup_width(Text s) { return measure_stored(s, Encoding::markup_string).cells; }

}  // namespace quire
