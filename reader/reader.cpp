#include "reader/reader.h"

#include <algorithm>

#include "image/dos_segment.h"
#include "image/selection.h"
#include "reader/command_tail.h"
#include "screen/console.h"
#include "views/chapter_view.h"
#include "views/find_keys.h"
#include "views/index_view.h"
#include "views/volumes.h"

namespace quire {

namespace {

// The bytes of the saved screen region, clamped to the screen.
size_t saved_bytes(const ProgramImage& image) {
  size_t origin = image.word(Field::screen_origin);
  if (origin >= screen_bytes) return 0;
  return std::min<size_t>(size_t{image.word(Field::screen_cells)} * 2, screen_bytes - origin);
}

// The number counts chapters through every volume of the book: its volume is shown
// before the rest of start-up takes place in it. One image reads it in 16 bits, as the
// PC did; a book of several volumes in 32, so that its every chapter can be named.
void take_chapter_number(Context& ctx, std::string_view tail) {
  ProgramImage& image = ctx.image;
  std::optional<uint32_t> number = scan_command_tail_wide(tail);
  if (number && !shelf_of(ctx)) number = static_cast<uint16_t>(*number);
  if (!number) return;
  if (*number == 0) {
    image.set_byte(Field::in_chapter_view, 0);
    return;
  }
  uint16_t chapter = static_cast<uint16_t>(show_numbered_chapter(ctx, *number));
  uint16_t count = image.word(Field::chapter_count);
  image.set_word(Field::index_top, static_cast<uint16_t>(chapter - 1));
  // A stored selection row that would carry the selection past the last chapter gives
  // way, so that the chapter asked for is the one selected.
  if (size_t{chapter} - 1 + image.word(Field::selection_row) > count)
    image.set_word(Field::selection_row, 1);
}

void adapt_to_screen(Context& ctx) {
  ProgramImage& image = ctx.image;
  image.set_byte(Field::display_page, 0);
  if (ctx.console.video_mode() == mono_video_mode) {
    image.set_word(Field::video_segment, mono_video_segment);
    image.set_field_bytes(Field::colours, image.field_bytes(Field::mono_colours));
  } else {
    image.set_word(Field::video_segment, colour_video_segment);
  }
}

}  // namespace

void save_screen(Context& ctx) {
  size_t origin = ctx.image.word(Field::screen_origin);
  size_t n = saved_bytes(ctx.image);
  const auto& screen = ctx.screen().bytes();
  ctx.save_area.keep(std::span(screen).subspan(origin, n));
}

void restore_screen(Context& ctx) {
  size_t origin = ctx.image.word(Field::screen_origin);
  size_t n = saved_bytes(ctx.image);
  auto& screen = ctx.screen().bytes();
  ctx.save_area.put_back(std::span(screen).subspan(origin, n));
}

ViewChange start_up(Context& ctx, std::string_view command_tail, const ProgramImage* taken_by) {
  ProgramImage& image = ctx.image;
  image.set_word(Field::save_segment, dos_save_distance);  // 64 KiB above the program's segment
  take_chapter_number(ctx, command_tail);
  adapt_to_screen(ctx);
  if (taken_by) {
    // The save area holds the user's screen still: this run shows the same book whole.
    image.set_word(Field::saved_cursor_pos, taken_by->word(Field::saved_cursor_pos));
    image.set_word(Field::saved_cursor_shape, taken_by->word(Field::saved_cursor_shape));
  } else {
    image.set_word(Field::saved_cursor_pos, ctx.console.cursor_pos());
    image.set_word(Field::saved_cursor_shape, ctx.console.cursor_shape());
    save_screen(ctx);
  }
  ctx.console.set_cursor_shape(hidden_cursor_shape);
  image.set_byte(Field::redraw_level, redraw::all);
  return image.byte(Field::in_chapter_view) != 0 ? ViewChange::open_chapter
                                                 : ViewChange::enter_index;
}

void exit_program(Context& ctx) {
  restore_screen(ctx);
  ctx.console.set_cursor_shape(ctx.image.word(Field::saved_cursor_shape));
  ctx.console.set_cursor_pos(ctx.image.word(Field::saved_cursor_pos));
  ctx.console.present();
}

void open_chapter(Context& ctx) {
  ProgramImage& image = ctx.image;
  image.set_byte(Field::in_chapter_view, 1);
  image.set_byte(Field::redraw_level, redraw::all);
  ChapterEntry entry = image.find_chapter(selected_chapter(image));
  image.set_word(Field::chapter_text, static_cast<uint16_t>(entry.start));
  image.set_word(Field::chapter_lines, entry.lines);
  image.set_word(Field::chapter_top, 0);
  ctx.line_starts.build(image);
}

void enter_index(Context& ctx) {
  ctx.image.set_byte(Field::redraw_level, redraw::all);
  ctx.image.set_byte(Field::in_chapter_view, 0);
}

// One view at a time: each loop returns what comes next, so any number of switches
// leaves the stack as it was. A console that closes ends the run where it stands, the
// exit steps left to the caller. A place to resume at is taken after start-up, which it
// changes only by the view and the selection, and serves the first view alone.
void run_reader(Context& ctx, std::string_view command_tail, const ReadingPlace* resume,
                const ProgramImage* taken_by) {
  ViewChange next = start_up(ctx, command_tail, taken_by);
  if (resume && !scan_command_tail(command_tail) && go_to_place(ctx, *resume))
    next = resume->in_chapter_view ? ViewChange::open_chapter : ViewChange::enter_index;
  else
    resume = nullptr;
  while (next != ViewChange::exit && !ctx.console.closed()) {
    if (next == ViewChange::open_chapter || next == ViewChange::show_match) {
      open_chapter(ctx);
      if (next == ViewChange::show_match) place_match(ctx);
      if (resume) resume_top_line(ctx, *resume);
      resume = nullptr;
      next = run_chapter_view(ctx);
    } else {
      enter_index(ctx);
      resume = nullptr;
      next = run_index_view(ctx);
    }
  }
  if (!ctx.console.closed()) exit_program(ctx);
}

}  // namespace quire
