#include "views/book_reading.h"

#include "screen/draw.h"
#include "screen/keyboard.h"

namespace quire {

namespace {

bool still_reading(const Context& ctx) {
  const Shelf* shelf = shelf_of(ctx);
  return shelf && shelf->reading();
}

unsigned long chapters_on_shelf(const Shelf& shelf) {
  unsigned long count = 0;
  for (unsigned k = 0; k < shelf.volume_count(); ++k) count += shelf.volume(k).word(Field::chapter_count);
  return count;
}

// " reading... 40 % " over the top border, ending where the chapter view's status ends:
// characters only, in the border's own colour.
void show_progress(Context& ctx, unsigned percent) {
  char text[] = " reading... 100 % ";
  char* digits = text + 12;
  unsigned n = percent > 100 ? 100 : percent;
  char* p = digits;
  if (n >= 100) *p++ = '1';
  if (n >= 10) *p++ = static_cast<char>('0' + n / 10 % 10);
  *p++ = static_cast<char>('0' + n % 10);
  *p++ = ' ';
  *p++ = '%';
  *p++ = ' ';
  *p = 0;
  const size_t length = static_cast<size_t>(p - text);
  const ProgramImage& image = ctx.image;
  const size_t end = size_t{image.word(Field::screen_origin)} + 2 * size_t{image.word(Field::text_width) & 0xFFu};
  // The figure only grows, so each line covers the one before it.
  for (size_t k = 0; k < length; ++k) {
    const size_t at = end - 2 * (length - k);
    if (at < screen_bytes) ctx.screen().put_char(at, static_cast<uint8_t>(text[k]));
  }
}

}  // namespace

bool wait_for_chapters(Context& ctx, unsigned long chapters) {
  const Shelf* shelf = shelf_of(ctx);
  if (!shelf || !shelf->reading() || chapters_on_shelf(*shelf) >= chapters) return true;
  Console& console = ctx.console;
  bool stopped = false;
  while (shelf->reading() && chapters_on_shelf(*shelf) < chapters) {
    show_progress(ctx, shelf->percent_read());
    if (!ctx.find.held_key && console.key_waiting()) {
      KeyEvent key = console.read_key();
      if (console.closed()) break;
      if (key.scan == scan::esc) {
        stopped = true;
        break;
      }
      ctx.find.held_key = key;
      continue;
    }
    if (console.closed()) break;
    console.wait_for_news();
  }
  // The progress line stood over the border: the view draws itself again whole.
  ctx.image.set_byte(Field::redraw_level, redraw::all);
  return !stopped && !console.closed();
}

bool book_grew_while_idle(Context& ctx) {
  if (!still_reading(ctx) || ctx.find.held_key || ctx.console.key_waiting()) return false;
  const Shelf* shelf = shelf_of(ctx);
  const unsigned before = shelf->volume_count();
  ctx.console.wait_for_news();
  return shelf->volume_count() != before || !shelf->reading();
}

}  // namespace quire
