#include "views/index_view.h"

#include "core/quit_prompt.h"
#include "screen/keyboard.h"

namespace quire {

// Placeholder loop until the index view is drawn: Enter opens, Esc leaves.
ViewChange run_index_view(Context& ctx) {
  for (;;) {
    KeyEvent key = get_key(ctx.console);
    ctx.image.set_byte(Field::redraw_level, 0);
    if (key.scan == scan::enter) return ViewChange::open_chapter;
    if (key.scan == scan::esc && quit(ctx)) return ViewChange::exit;
  }
}

}  // namespace quire
