#include "views/chapter_view.h"

#include "core/quit_prompt.h"
#include "screen/keyboard.h"

namespace quire {

// Placeholder loop until the chapter view is drawn: Enter to the index, Esc leaves.
ViewChange run_chapter_view(Context& ctx) {
  for (;;) {
    KeyEvent key = get_key(ctx.console);
    ctx.image.set_byte(Field::redraw_level, 0);
    if (key.scan == scan::enter) return ViewChange::enter_index;
    if (key.scan == scan::esc && quit(ctx)) return ViewChange::exit;
  }
}

}  // namespace quire
