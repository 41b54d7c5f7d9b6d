#include "views/quit_prompt.h"

#include "screen/draw.h"
#include "screen/keyboard.h"

namespace quire {

// One row up, and half the box left. The anchor is absolute: screen_origin does not
// move dialogs.
ScreenOffset anchored_box_pos(const ProgramImage& image, unsigned cells) {
  return static_cast<ScreenOffset>(image.word(Field::dialog_anchor) - row_bytes - (cells - 1) / 2 * 2);
}

bool quit(Context& ctx) {
  ProgramImage& image = ctx.image;
  if (image.byte(Field::confirm_quit) != 1) return true;
  ScreenOffset at = anchored_box_pos(image, quit_box_cells);
  write_panel(ctx.canvas(), at, field_string(image, Field::quit_box), image.colour(quit_box_colour));
  beep(ctx.console);
  // The answer goes by its character code, so that N declines on any layout.
  std::optional<KeyEvent> answer = get_key(ctx.console);
  if (answer && answer->chr == 'N') {
    image.set_byte(Field::redraw_level, redraw::all);
    return false;
  }
  return true;
}

}  // namespace quire
