#include "views/shared_keys.h"

#include "print/printout_dialog.h"
#include "views/book_reading.h"
#include "screen/keyboard.h"
#include "views/quit_prompt.h"

namespace quire {

// The quit box and the dialog each ask for the view's whole redraw themselves: they
// know what they covered.
SharedKey handle_shared_key(Context& ctx, KeyEvent key) {
  if (key.scan == scan::esc) return quit(ctx) ? SharedKey::exit : SharedKey::handled;
  if (key.scan == scan::key_p) {
    // A printout of all chapters prints every volume: the whole book must have come.
    if (ctx.image.byte(Field::print_enabled) == 1 && wait_for_chapters(ctx, whole_book))
      printout_dialog(ctx, shelf_of(ctx));
    return SharedKey::handled;
  }
  return SharedKey::other;
}

}  // namespace quire
