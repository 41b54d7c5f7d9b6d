#include "views/shared_keys.h"

#include "print/printout_dialog.h"
#include "screen/keyboard.h"
#include "views/quit_prompt.h"

namespace quire {

SharedKey handle_shared_key(Context& ctx, KeyEvent key) {
  ProgramImage& image = ctx.image;
  if (key.scan == scan::esc) {
    if (quit(ctx)) return SharedKey::exit;
    image.set_byte(Field::redraw_level, redraw::all);
    return SharedKey::handled;
  }
  if (key.scan == scan::key_p) {
    if (image.byte(Field::print_enabled) == 1) {
      printout_dialog(ctx);
      image.set_byte(Field::redraw_level, redraw::all);
    }
    return SharedKey::handled;
  }
  return SharedKey::other;
}

}  // namespace quire
