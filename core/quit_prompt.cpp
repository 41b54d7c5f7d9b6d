#include "core/quit_prompt.h"

#include "screen/draw.h"
#include "screen/keyboard.h"

namespace quire {

namespace {

constexpr uint8_t quit_box_colour = 9;
// One row up and seven cells left: the 15-cell box is centred on the anchor.
constexpr ScreenOffset quit_box_shift = row_bytes + 7 * 2;

}  // namespace

bool quit(Context& ctx) {
  ProgramImage& image = ctx.image;
  if (image.byte(Field::confirm_quit) != 1) return true;
  // The anchor is absolute: screen_origin does not move dialogs.
  auto at = static_cast<ScreenOffset>(image.word(Field::dialog_anchor) - quit_box_shift);
  write_panel(ctx.canvas(), at, field_string(image, Field::quit_box), image.colour(quit_box_colour));
  beep(ctx.console);
  // Only this prompt reads the character code, so that N declines on any layout.
  if (get_key(ctx.console).chr == 'N') {
    image.set_byte(Field::redraw_level, redraw::all);
    return false;
  }
  return true;
}

}  // namespace quire
