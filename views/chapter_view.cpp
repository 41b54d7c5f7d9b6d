#include "views/chapter_view.h"

#include <algorithm>

#include "image/selection.h"
#include "screen/draw.h"
#include "screen/keyboard.h"
#include "screen/shown_text.h"
#include "screen/text_line.h"
#include "views/find_keys.h"
#include "views/shared_keys.h"
#include "views/book_list.h"
#include "views/volumes.h"

namespace quire {

namespace {

constexpr uint8_t up_mark = 0x1E;
constexpr uint8_t down_mark = 0x1F;
constexpr uint8_t frame_side = 0xB3;
constexpr ScreenOffset title_offset = 4;       // row 0, column 2

// The first cell the status covered on the last pass, so that a shorter status can give
// the cells it no longer covers back to the border. Drawing the frame clears the record.
struct StatusRecord {
  bool drawn = false;
  ScreenOffset first_cell = 0;
};

struct Page {
  unsigned lines;  // L
  unsigned page;   // P
  unsigned top;    // chapter_top
  bool long_chapter() const { return lines > page; }
};

Page current_page(const ProgramImage& image) {
  return {image.word(Field::chapter_lines), image.word(Field::page_lines),
          image.word(Field::chapter_top)};
}

ScreenOffset origin_plus(const ProgramImage& image, unsigned bytes) {
  return static_cast<ScreenOffset>(image.word(Field::screen_origin) + bytes);
}

void draw_frame(Context& ctx, const Page& page) {
  Canvas c = ctx.canvas();
  const ProgramImage& image = ctx.image;
  uint8_t attr = image.colour(0);
  draw_main_frame(c, attr);
  write_markup(c, origin_plus(image, title_offset), field_string(image, Field::title), attr);
  bool long_help = page.long_chapter();
  Field help = long_help ? Field::chapter_help_long : Field::chapter_help_short;
  Field help_pos = long_help ? Field::chapter_help_long_pos : Field::chapter_help_short_pos;
  write_markup(c, image.word(help_pos), field_string(image, help), attr);
}

// A blank at `s`, the number right-aligned just left of it, the label right before the
// number. Returns where the label starts.
ScreenOffset write_indicator(Context& ctx, ScreenOffset s, uint32_t number, Field label,
                             unsigned label_cells) {
  ctx.screen().put_char(s, ' ');
  ScreenOffset before = write_number_rtl(ctx.screen(), static_cast<ScreenOffset>(s - 2), number);
  ScreenOffset start = label_start(before, label_cells);
  write_markup(ctx.canvas(), start, field_string(ctx.image, label), ctx.image.colour(0), label_cells);
  return start;
}

void draw_status(Context& ctx, const Page& page, StatusRecord& record) {
  const ProgramImage& image = ctx.image;
  const uint8_t flags = image.byte(Field::display_flags);
  ScreenOffset s = origin_plus(image, 2u * image.word(Field::text_width));
  bool any = false;
  if (!(flags & display::no_line_indicator) && page.long_chapter()) {
    s = write_indicator(ctx, s, static_cast<uint32_t>(page.top + 1), Field::line_label,
                        line_label_cells);
    any = true;
  }
  if (!(flags & display::no_chapter_numbers)) {
    s = write_indicator(ctx, s, static_cast<uint32_t>(chapters_before(ctx) + selected_chapter(image) + 1),
                        Field::chapter_label, chapter_label_cells);
    any = true;
  }
  if (!any) return;
  if (record.drawn && record.first_cell < s) {
    uint8_t fill = image.at(image.offset_of(Field::frame_chars) + 1);  // the top fill
    for (ScreenOffset at = record.first_cell; at < s; at = static_cast<ScreenOffset>(at + 2))
      ctx.screen().put_char(at, fill);
  }
  record = {true, s};
}

// Rows L when the chapter is shorter than a page, else P; always at least one, and never
// more than the frame's inside holds below the blank first row.
unsigned text_rows(const ProgramImage& image, const Page& page) {
  unsigned rows = std::max(1u, std::min(page.lines, page.page));
  return std::min<unsigned>(rows, image.word(Field::frame_rows) & 0xFF);
}

void draw_text(Context& ctx, const Page& page) {
  ProgramImage& image = ctx.image;
  image.set_byte(Field::more_below, page.lines > page.top + page.page ? 1 : 0);
  Text line = chapter_text(image, image.word(Field::chapter_text));
  line.at = ctx.line_starts.find_line(image, page.top) - image.word(Field::chapter_text);
  ScreenOffset pos = chapter_text_start(image);
  // Which stored line each row shows, so that a match is painted where its line stands.
  unsigned stored = page.top, row_in_line = 0;
  for (unsigned r = text_rows(image, page); r > 0; --r) {
    TextLineResult drawn = render_text_line(ctx.canvas(), pos, line);
    mark_match_row(ctx, pos, stored, row_in_line);
    if (row_ends_line(drawn.next)) {
      ++stored;
      row_in_line = 0;
    } else {
      ++row_in_line;
    }
    line = drawn.next;
    pos = drawn.next_row;
  }
}

void put_mark(Context& ctx, Field at, bool shown, uint8_t mark) {
  ScreenOffset pos = ctx.image.word(at);
  if (shown)
    ctx.screen().put_cell(pos, mark, ctx.image.colour(1));
  else
    ctx.screen().put_cell(pos, frame_side, ctx.image.colour(0));
}

void draw_marks(Context& ctx, const Page& page) {
  bool above = page.top > 0;
  bool below = ctx.image.byte(Field::more_below) == 1;
  put_mark(ctx, Field::up_mark_left, above, up_mark);
  put_mark(ctx, Field::up_mark_right, above, up_mark);
  put_mark(ctx, Field::down_mark_left, below, down_mark);
  put_mark(ctx, Field::down_mark_right, below, down_mark);
}

// Up and Down, `times` over: each step that moves the text asks for the text's redraw.
void scroll_up(ProgramImage& image, unsigned times) {
  Page page = current_page(image);
  unsigned steps = std::min(times, page.top);
  if (steps == 0) return;
  image.set_word(Field::chapter_top, static_cast<uint16_t>(page.top - steps));
  image.set_byte(Field::redraw_level, redraw::text);
}

void scroll_down(ProgramImage& image, unsigned times) {
  Page page = current_page(image);
  unsigned room = page.lines > page.top + page.page ? page.lines - page.top - page.page : 0;
  unsigned steps = std::min(times, room);
  if (steps == 0) return;
  image.set_word(Field::chapter_top, static_cast<uint16_t>(page.top + steps));
  image.set_byte(Field::redraw_level, redraw::text);
}

void draw_pass(Context& ctx, StatusRecord& status) {
  Page page = current_page(ctx.image);
  if (ctx.image.byte(Field::redraw_level) > redraw::text) {
    draw_frame(ctx, page);
    status = {};
  }
  draw_status(ctx, page, status);
  draw_text(ctx, page);
  draw_marks(ctx, page);
}

}  // namespace

ScreenOffset chapter_text_start(const ProgramImage& image) { return origin_plus(image, chapter_text_offset); }

unsigned last_chapter_top(const ProgramImage& image) {
  const Page page = current_page(image);
  return page.lines > page.page ? page.lines - page.page : 0;
}

ViewChange run_chapter_view(Context& ctx) {
  ProgramImage& image = ctx.image;
  StatusRecord status;
  // A console that closed during a dialog or a search ends the view before it draws.
  while (!ctx.console.closed()) {
    draw_pass(ctx, status);
    std::optional<KeyEvent> next = next_view_key(ctx);
    if (!next) break;
    const KeyEvent key = *next;
    image.set_byte(Field::redraw_level, redraw::none);
    const unsigned page_lines = image.word(Field::page_lines);
    switch (key.scan) {
      case scan::up: scroll_up(image, 1); break;
      case scan::down: scroll_down(image, 1); break;
      case scan::page_up: scroll_up(image, page_lines); break;
      case scan::page_down: scroll_down(image, page_lines); break;
      // Down as often as it takes: the last page, however long the chapter.
      case scan::end: scroll_down(image, image.word(Field::chapter_lines)); break;
      case scan::home:
        image.set_word(Field::chapter_top, 0);
        image.set_byte(Field::redraw_level, redraw::text);
        break;
      case scan::left:
        move_in_list(ctx, ListMove::up);
        return ViewChange::open_chapter;
      case scan::right:
        move_in_list(ctx, ListMove::down);
        return ViewChange::open_chapter;
      case scan::enter: return ViewChange::enter_index;
      default:
        if (std::optional<ViewChange> change = handle_find_key(ctx, key)) return *change;
        if (handle_shared_key(ctx, key) == SharedKey::exit) return ViewChange::exit;
        break;
    }
  }
  return ViewChange::exit;
}

}  // namespace quire
