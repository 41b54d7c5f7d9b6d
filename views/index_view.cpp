#include "views/index_view.h"

#include <algorithm>

#include "screen/draw.h"
#include "screen/keyboard.h"
#include "views/book_list.h"
#include "views/book_reading.h"
#include "views/find_keys.h"
#include "views/shared_keys.h"
#include "views/volumes.h"

namespace quire {

namespace {

constexpr uint8_t frame_colour = 2;   // frame, title, header, help line
constexpr uint8_t entry_colour = 3;   // entries, and the bar's rows not selected
constexpr uint8_t bar_colour = 4;     // the selected row

// Frame-relative places of the index's own elements.
constexpr ScreenOffset header_pos = row_bytes + 2 * 2;       // row 1, column 2
constexpr ScreenOffset entry_anchor = 2 * row_bytes + 7 * 2;  // row 2, column 7
constexpr ScreenOffset bar_pos = 2 * row_bytes + 4 * 2;       // row 2, column 4
constexpr size_t entry_blanks_back = 4 * 2;  // blanks start four cells left of the anchor
constexpr size_t subject_after_number = 2 * 2;
constexpr size_t subject_without_number = 2 * 2;  // left of the anchor

// Where a subject written from `start` on frame row `frame_row` must stop: before the
// frame's right side, and never past the end of the screen row it starts on.
size_t subject_end(const ProgramImage& image, size_t start, unsigned frame_row) {
  size_t origin = image.word(Field::screen_origin);
  size_t right_side = origin + size_t{frame_row} * row_bytes +
                      (size_t{image.word(Field::text_width) & 0xFFu} + 1) * 2;
  size_t row_end = (start / row_bytes + 1) * row_bytes;
  return std::min(right_side, row_end);
}

// One entry: blanks over the entry's width, the number unless the book hides numbers,
// then the subject byte for byte (no markup) and its NUL as one blank cell. Returns the
// read position of the next subject.
size_t draw_entry(Context& ctx, unsigned long number, size_t anchor, unsigned frame_row,
                  const ProgramImage& volume, size_t subject) {
  const ProgramImage& image = ctx.image;
  ScreenMemory& screen = ctx.screen();
  const uint8_t attr = image.colour(entry_colour);
  const size_t blanks_from = anchor - entry_blanks_back;
  for (size_t k = 0; k < image.word(Field::entry_width); ++k) {
    size_t at = blanks_from + 2 * k;
    if (at >= screen_bytes) break;
    screen.put_cell(at, ' ', attr);
  }
  size_t at = anchor - subject_without_number;
  if ((image.byte(Field::display_flags) & display::no_chapter_numbers) == 0) {
    write_number_rtl(screen, static_cast<ScreenOffset>(anchor), static_cast<uint32_t>(number));
    at = anchor + subject_after_number;
  }
  const size_t end = subject_end(image, at, frame_row);
  // A subject is no longer than the subject list, which scan_limit bounds.
  size_t budget = volume.word(Field::scan_limit);
  for (;;) {
    uint8_t b = budget > 0 ? volume.at(subject) : 0;
    ++subject;
    if (budget > 0) --budget;
    if (at < end) screen.put_cell(at, b, attr);
    at += 2;
    if (b == 0) return subject;
  }
}

// The page's rows from the list's first chapter on, through as many volumes as it runs
// into.
void draw_list(Context& ctx) {
  const ProgramImage& image = ctx.image;
  const unsigned page = image.word(Field::page_lines);
  size_t anchor = size_t{image.word(Field::screen_origin)} + entry_anchor;
  ListedChapter c;
  if (!listed_chapter(ctx, list_place(ctx).top, c)) return;
  const ProgramImage* volume = c.volume;
  size_t subject = volume->find_subject(c.chapter);
  for (unsigned r = 0; r < page && anchor < screen_bytes; ++r, anchor += row_bytes) {
    if (c.volume != volume) subject = (volume = c.volume)->find_subject(c.chapter);
    subject = draw_entry(ctx, c.number, anchor, 2 + r, *volume, subject);
    if (!next_listed(ctx, c)) break;
  }
}

void draw_index(Context& ctx) {
  const ProgramImage& image = ctx.image;
  Canvas canvas = ctx.canvas();
  const uint8_t attr = image.colour(frame_colour);
  const ScreenOffset origin = image.word(Field::screen_origin);
  draw_main_frame(canvas, attr);
  write_markup(canvas, image.word(Field::title_pos), field_string(image, Field::title), attr);
  Field header = (image.byte(Field::display_flags) & display::no_chapter_numbers) != 0 ? Field::plain_header
                                                                             : Field::numbered_header;
  write_markup(canvas, static_cast<ScreenOffset>(origin + header_pos), field_string(image, header), attr);
  write_markup(canvas, image.word(Field::index_help_pos), field_string(image, Field::index_help), attr);
  draw_list(ctx);
}

// Attributes only, on every row of the page, so that a move inside the page costs no
// character writes.
void paint_bar(Context& ctx) {
  const ProgramImage& image = ctx.image;
  ScreenMemory& screen = ctx.screen();
  const unsigned page = image.word(Field::page_lines);
  const unsigned width = image.word(Field::bar_width);
  const unsigned selected = list_place(ctx).row;
  size_t row_start = size_t{image.word(Field::screen_origin)} + bar_pos;
  for (unsigned r = 1; r <= page && row_start < screen_bytes; ++r, row_start += row_bytes) {
    uint8_t attr = image.colour(r == selected ? bar_colour : entry_colour);
    for (size_t k = 0, at = row_start; k < width && at < screen_bytes; ++k, at += 2)
      screen.put_attr(at, attr);
  }
}

}  // namespace

ViewChange run_index_view(Context& ctx) {
  ProgramImage& image = ctx.image;
  // A console that closed during a dialog or a search ends the view before it draws.
  while (!ctx.console.closed()) {
    if (image.byte(Field::redraw_level) >= redraw::list) draw_index(ctx);
    paint_bar(ctx);
    // A book still being read: the list shows the chapters that came while no key did.
    if (book_grew_while_idle(ctx)) {
      image.set_byte(Field::redraw_level, redraw::list);
      continue;
    }
    std::optional<KeyEvent> next = next_view_key(ctx);
    if (!next) break;
    const KeyEvent key = *next;
    image.set_byte(Field::redraw_level, redraw::none);
    switch (key.scan) {
      case scan::up: move_in_list(ctx, ListMove::up); break;
      case scan::down: move_in_list(ctx, ListMove::down); break;
      case scan::page_up: move_in_list(ctx, ListMove::page_up); break;
      case scan::page_down: move_in_list(ctx, ListMove::page_down); break;
      case scan::home: move_in_list(ctx, ListMove::home); break;
      case scan::end:
        if (wait_for_chapters(ctx, whole_book)) move_in_list(ctx, ListMove::end);
        break;
      case scan::enter: return ViewChange::open_chapter;
      default:
        if (std::optional<ViewChange> change = handle_find_key(ctx, key)) return *change;
        if (handle_shared_key(ctx, key) == SharedKey::exit) return ViewChange::exit;
        break;
    }
  }
  return ViewChange::exit;
}

}  // namespace quire
