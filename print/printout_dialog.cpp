#include "print/printout_dialog.h"

#include "image/selection.h"
#include "print/fixed_text.h"
#include "print/printer_output.h"
#include "screen/draw.h"
#include "screen/keyboard.h"

namespace quire {

namespace {

// The dialog's panel: its first line lies on the box's top border, its last on the
// bottom one. Line 5's closing blanks clear the margin's five digits.
constexpr char dialog_panel[] =
    "\xC4\xC4\xC4\xC4\xC4 PRINTOUT \0"
    " #3C#2hapter\0"
    " #3P#2rinter port\0"
    " #3F#2orm feeds\0"
    " #3\xF1#2 Left margin#3     \0"
    " Ret#2=Go - #3Esc#2=abort \0";

// Each option's value texts stand back to back; the write limit ends the one shown.
constexpr char range_values[] = "this all";
constexpr char port_values[] = "LPT1LPT2COM1COM2";
constexpr char form_feed_values[] = " noyes";

// Offsets from dialog_anchor, which is absolute: screen_origin is not added.
constexpr int surround_at = -664, box_at = -500, panel_at = -498;
constexpr int range_at = -308, port_at = -148, form_feeds_at = 14, margin_at = 178;

ScreenOffset from_anchor(const PrintContext& ctx, int delta) {
  return static_cast<ScreenOffset>(ctx.image.word(Field::dialog_anchor) + delta);
}

void draw_dialog(PrintContext& ctx) {
  Canvas c = ctx.canvas();
  draw_box(c, from_anchor(ctx, surround_at), 24, 5, 0x00);
  draw_box(c, from_anchor(ctx, box_at), 20, 3, ctx.image.colour(2));
  write_panel(c, from_anchor(ctx, panel_at), fixed_text(dialog_panel), ctx.image.colour(2));
}

void write_values(PrintContext& ctx) {
  const ProgramImage& image = ctx.image;
  Canvas c = ctx.canvas();
  uint8_t attr = image.colour(3);
  size_t range = image.byte(Field::print_all) != 0 ? 1 : 0;
  size_t yes = image.byte(Field::form_feeds) == 1 ? 1 : 0;
  write_markup(c, from_anchor(ctx, range_at), fixed_text(range_values, range * 4), attr, 4);
  write_markup(c, from_anchor(ctx, port_at),
               fixed_text(port_values, size_t{image.word(Field::printer_port)} * 4), attr, 4);
  write_markup(c, from_anchor(ctx, form_feeds_at), fixed_text(form_feed_values, yes * 3), attr, 3);
  write_number_rtl(ctx.screen(), from_anchor(ctx, margin_at), image.word(Field::left_margin));
}

// The chapters of the book before volume `v`'s first: where its numbers go on from.
unsigned chapters_before(const Shelf* shelf, unsigned v) {
  return shelf ? static_cast<unsigned>(shelf->chapters_before(v)) : 0;
}

void print_range(PrintContext& ctx, const Shelf* shelf) {
  ProgramImage& image = ctx.image;
  if (image.byte(Field::print_all) == 1) {
    const unsigned volumes = shelf ? shelf->volume_count() : 1;
    for (unsigned v = 0; v < volumes && image.byte(Field::print_aborted) != 1; ++v) {
      const ProgramImage& volume = shelf ? shelf->volume(v) : image;
      const unsigned count = volume.word(Field::chapter_count);
      for (unsigned i = 0; i < count && image.byte(Field::print_aborted) != 1; ++i)
        print_chapter(ctx, volume, i, chapters_before(shelf, v) + i + 1);
    }
  } else {
    const unsigned i = selected_chapter(image);
    print_chapter(ctx, image, i, chapters_before(shelf, shelf ? shelf->shown_volume() : 0) + i + 1);
  }
  // The target closes now, so this printout reaches the printer as one job.
  end_printout(ctx);
}

// What follows a key: the whole dialog again (a margin change blanks the number's field
// first), the values only, another key, or the end of the dialog.
enum class Next { whole_dialog, values, key, leave };

Next act_on(PrintContext& ctx, const Shelf* shelf, KeyEvent key) {
  ProgramImage& image = ctx.image;
  auto toggle_byte = [&](Field f, unsigned mask) {
    image.set_byte(f, static_cast<uint8_t>((image.byte(f) + 1u) & mask));
    beep(ctx.console);
    return Next::values;
  };
  uint16_t margin = image.word(Field::left_margin);
  switch (key.scan) {
    case scan::esc:
      return Next::leave;
    case scan::key_c:
      return toggle_byte(Field::print_all, 1);
    case scan::key_f:
      return toggle_byte(Field::form_feeds, 1);
    case scan::key_p:
      image.set_word(Field::printer_port, static_cast<uint16_t>((image.word(Field::printer_port) + 1u) & 3));
      beep(ctx.console);
      return Next::values;
    case scan::keypad_plus:
    case scan::equals:
      image.set_word(Field::left_margin, static_cast<uint16_t>(margin + 1u));
      beep(ctx.console);
      return Next::whole_dialog;
    case scan::keypad_minus:
    case scan::minus:
      if (margin > 0) image.set_word(Field::left_margin, static_cast<uint16_t>(margin - 1u));
      beep(ctx.console);
      return Next::whole_dialog;
    case scan::enter:
      print_range(ctx, shelf);
      return Next::leave;
    default:
      return Next::key;
  }
}

}  // namespace

void printout_dialog(PrintContext& ctx, const Shelf* shelf) {
  // The dialog and the printout's boxes cover the view, which redraws whole after them.
  ctx.image.set_byte(Field::redraw_level, redraw::all);
  Next next = Next::whole_dialog;
  for (;;) {
    if (next == Next::whole_dialog) {
      ctx.image.set_byte(Field::print_aborted, 0);
      draw_dialog(ctx);
    }
    if (next != Next::key) write_values(ctx);
    std::optional<KeyEvent> key = get_key(ctx.console);
    if (!key) return;  // the console closed
    next = act_on(ctx, shelf, *key);
    if (next == Next::leave) return;
  }
}

}  // namespace quire
