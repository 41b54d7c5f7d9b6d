#include "views/prompt_box.h"

#include "screen/draw.h"
#include "screen/keyboard.h"
#include "views/quit_prompt.h"

namespace quire {

namespace {

struct Cell {
  uint8_t ch;
  uint8_t attr;
};

// The quit box as the book draws it: its corners, fills and sides, and the colour of
// its inside, read back from its first rows drawn apart.
struct BoxLook {
  Cell top_left, top_fill, top_right;
  Cell left_side, right_side;
  Cell bottom_left, bottom_fill, bottom_right;
  uint8_t inside;
};

BoxLook quit_box_look(const ProgramImage& image) {
  const PanelRows scratch = panel_rows(image, field_string(image, Field::quit_box), image.colour(quit_box_colour));
  auto cell = [&](int row, int column) {
    ScreenOffset at = cell_offset(row, column);
    return Cell{scratch.char_at(at), scratch.attr_at(at)};
  };
  constexpr int right = quit_box_cells - 1;
  return {cell(0, 0), cell(0, 1), cell(0, right), cell(1, 0), cell(1, right),
          cell(2, 0), cell(2, 1), cell(2, right), scratch.attr_at(cell_offset(1, 1))};
}

// The cell that marks where the next character goes: the inside's colours swapped.
uint8_t typing_mark(uint8_t attr) {
  return static_cast<uint8_t>((attr & 0x07) << 4 | (attr >> 4 & 0x07) | (attr & 0x08));
}

// Cells written one after another along a row.
struct RowWriter {
  ScreenMemory& screen;
  size_t at;
  void put(Cell c) {
    screen.put_cell(at, c.ch, c.attr);
    at += 2;
  }
};

// What the middle row holds inside the sides: blanks, the text, the typed characters,
// where typing goes on (if it does), then blanks to the end.
struct BoxContent {
  unsigned lead = 0;
  std::span<const uint8_t> text;
  std::span<const uint8_t> typed;
  bool typing = false;
};

// A top or bottom row: a corner, `inner` fills, a corner.
void draw_edge(ScreenMemory& screen, size_t at, Cell left, Cell fill, Cell right, unsigned inner) {
  RowWriter row{screen, at};
  row.put(left);
  for (unsigned k = 0; k < inner; ++k) row.put(fill);
  row.put(right);
}

void draw_anchored_box(Context& ctx, unsigned inner, const BoxContent& content) {
  const BoxLook look = quit_box_look(ctx.image);
  const size_t top = anchored_box_pos(ctx.image, inner + 2);
  ScreenMemory& screen = ctx.screen();
  draw_edge(screen, top, look.top_left, look.top_fill, look.top_right, inner);
  draw_edge(screen, top + 2 * row_bytes, look.bottom_left, look.bottom_fill, look.bottom_right, inner);

  RowWriter row{screen, top + row_bytes};
  row.put(look.left_side);
  unsigned used = 0;
  auto put_inside = [&](uint8_t ch, uint8_t attr) {
    if (used++ < inner) row.put({ch, attr});
  };
  for (unsigned k = 0; k < content.lead; ++k) put_inside(' ', look.inside);
  for (uint8_t ch : content.text) put_inside(ch, look.inside);
  for (uint8_t ch : content.typed) put_inside(ch, look.inside);
  if (content.typing) put_inside(' ', typing_mark(look.inside));
  while (used < inner) put_inside(' ', look.inside);
  row.put(look.right_side);
}

// Room for the label, every character the box takes, the typing mark and a blank.
unsigned inner_cells(const PromptBox& box) { return static_cast<unsigned>(box.label.size()) + box.limit + 2; }

}  // namespace

BoxAnswer type_in_box(Context& ctx, const PromptBox& box, TypedText& text) {
  for (;;) {
    draw_anchored_box(ctx, inner_cells(box), {0, box.label, text.view(), true});
    // The character code as typed: a search keeps the case it was given in.
    std::optional<KeyEvent> typed = wait_key(ctx.console);
    if (!typed) return BoxAnswer::esc;  // the console closed: nothing more is drawn
    const KeyEvent key = *typed;
    if (key.scan == scan::esc) return BoxAnswer::esc;
    if (key.scan == scan::enter) return BoxAnswer::enter;
    if (key.scan == scan::backspace) {
      text.remove_last();
    } else if (std::optional<uint8_t> ch = box.typed_char(key); ch && text.length < box.limit) {
      text.add(*ch);
    }
  }
}

void draw_notice_box(Context& ctx, const PromptBox& like, std::span<const uint8_t> notice) {
  const unsigned inner = inner_cells(like);
  const unsigned lead = notice.size() < inner ? (inner - static_cast<unsigned>(notice.size())) / 2 : 0;
  draw_anchored_box(ctx, inner, {lead, notice, {}, false});
}

}  // namespace quire
