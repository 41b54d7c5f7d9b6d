#include "print/printer_output.h"

#include <algorithm>

#include "print/fixed_text.h"
#include "screen/draw.h"
#include "screen/keyboard.h"

namespace quire {

namespace {

// Both boxes stand where the quit box does, over the middle of the printout dialog.
constexpr ScreenOffset box_from_anchor = 174;
constexpr uint8_t error_attr = 0x4F;  // white on red whatever the colour table says
constexpr uint8_t tries_per_byte = 3;

constexpr char printing_box[] =
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\0"
    "\xBA  PRINTING   \xBA\0"
    "\xC8 Esc to stop \xBC\0";
constexpr char print_error_box[] =
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\0"
    "\xBA PRINT ERROR \xBA\0"
    "\xC8 Retry/Abort \xBC\0";

constexpr uint8_t cr = 0x0D, lf = 0x0A, form_feed = 0x0C;

bool aborted(const ProgramImage& image) { return image.byte(Field::print_aborted) == 1; }

void show_box(Context& ctx, Text box, uint8_t attr) {
  auto pos = static_cast<ScreenOffset>(ctx.image.word(Field::dialog_anchor) - box_from_anchor);
  write_panel(ctx.canvas(), pos, box, attr);
  // A byte may block on a slow printer: the user must see the box before it does.
  ctx.console.present();
}

// Sends the byte as the port's service would: a printer is tried until it reports
// neither time-out nor I/O error or the tries run out, a serial port once.
bool send_byte(Context& ctx, uint8_t ch) {
  ProgramImage& image = ctx.image;
  unsigned port = image.word(Field::printer_port);
  if (port >= 2) return (ctx.ports.send(port, ch) & port_status::com_failed) == 0;
  for (;;) {
    uint8_t status = ctx.ports.send(port, ch);
    if ((status & (port_status::lpt_time_out | port_status::lpt_io_error)) == 0) return true;
    auto left = static_cast<uint8_t>(image.byte(Field::retries_left) - 1);
    image.set_byte(Field::retries_left, left);
    if (left == 0) return false;
  }
}

// Keys typed while printing are dropped, except an Esc, which stops the printout and
// leaves whatever was typed behind it waiting.
void stop_check(Context& ctx) {
  while (ctx.console.key_waiting()) {
    if (ctx.console.read_key().scan == scan::esc) {
      ctx.image.set_byte(Field::print_aborted, 1);
      return;
    }
  }
}

void print_times(Context& ctx, uint8_t ch, unsigned count) {
  for (unsigned k = 0; k < count; ++k) print_char(ctx, ch);
}

void print_line_end(Context& ctx) {
  print_char(ctx, cr);
  print_char(ctx, lf);
}

// A stored line or the title as plain text: colour codes dropped, space runs expanded,
// control bytes made visible as underscores. Returns the text past the line's NUL.
Text print_form(Context& ctx, Text t) {
  constexpr int dropped = -1;
  auto is_colour_code = [](int c) { return c == 'B' || c == 'F' || (c >= '0' && c <= '9'); };
  for (;;) {
    int b = t.take();
    // A # hides itself; a colour code after it goes too, any other byte is taken by the
    // rules below as if the # had not been there (so ## leaves the second # to its byte).
    while (b == '#') {
      int c = t.take();
      b = is_colour_code(c) ? dropped : c;
    }
    if (b == 0) return t;
    if (b == dropped) continue;
    if (b >= 0xE1 && b <= 0xE8) {
      print_times(ctx, ' ', static_cast<unsigned>(b - 0xE0));
    } else if (b == 0xE0) {
      uint8_t count = t.take();
      if (count == 0) return t;
      print_times(ctx, ' ', count >= 0x30 ? count - 0x30u : 0);
    } else {
      print_char(ctx, b < 0x20 ? '_' : static_cast<uint8_t>(b));
    }
  }
}

void print_margin(Context& ctx) { print_times(ctx, ' ', ctx.image.word(Field::left_margin)); }

void print_rule(Context& ctx) {
  print_margin(ctx);
  print_times(ctx, '=', ctx.image.word(Field::text_width));
  print_line_end(ctx);
}

// Most significant digit first, no padding.
void print_number(Context& ctx, unsigned value) {
  unsigned scale = 1;
  while (value / scale >= 10) scale *= 10;
  for (; scale > 0; scale /= 10) print_char(ctx, static_cast<uint8_t>('0' + value / scale % 10));
}

void print_heading(Context& ctx, unsigned number) {
  static constexpr char chapter_word[] = "   Chapter ";
  print_margin(ctx);
  print_form(ctx, Text{ctx.image.field_bytes(Field::title)});
  for (Text t = fixed_text(chapter_word); t.peek() != 0;) print_char(ctx, t.take());
  print_number(ctx, number);
  print_line_end(ctx);
}

// The chapter's bytes, no further than scan_limit and the image: past them it reads as
// empty lines, so a line count that overstates the chapter prints blanks, not memory.
Text chapter_bytes(const ProgramImage& image, size_t start) {
  std::span<const uint8_t> all = image.bytes();
  if (start >= all.size()) return {};
  size_t length = std::min<size_t>(image.word(Field::scan_limit), all.size() - start);
  return {all.subspan(start, length)};
}

}  // namespace

void print_char(Context& ctx, uint8_t ch) {
  ProgramImage& image = ctx.image;
  for (;;) {
    image.set_byte(Field::retries_left, tries_per_byte);
    if (aborted(image)) break;
    show_box(ctx, fixed_text(printing_box), image.colour(4));
    if (send_byte(ctx, ch)) break;
    show_box(ctx, fixed_text(print_error_box), error_attr);
    beep(ctx.console);
    uint8_t answer = ctx.console.read_key().scan;
    if (answer == scan::esc || answer == scan::key_a) {
      image.set_byte(Field::print_aborted, 1);
      return;
    }
  }
  stop_check(ctx);
}

void print_chapter(Context& ctx, unsigned i) {
  ChapterEntry chapter = ctx.image.find_chapter(i);
  print_rule(ctx);
  print_heading(ctx, i + 1);
  print_rule(ctx);
  print_line_end(ctx);
  Text line = chapter_bytes(ctx.image, chapter.start);
  for (unsigned l = 0; l < chapter.lines; ++l) {
    print_margin(ctx);
    line = print_form(ctx, line);
    print_line_end(ctx);
  }
  if (ctx.image.byte(Field::form_feeds) == 1) print_char(ctx, form_feed);
}

}  // namespace quire
