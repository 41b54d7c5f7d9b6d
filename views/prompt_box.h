// The small boxes of finding and going to a chapter: one that takes a line of typing
// (Find, Chapter) and one that shows a notice (Not found). They stand where the quit box
// stands and are drawn like it, with its frame characters and colours.
#pragma once

#include <optional>
#include <span>

#include "views/context.h"

namespace quire {

struct PromptBox {
  std::span<const uint8_t> label;  // shown before the typing, e.g. " Find: "
  unsigned limit;                  // the most characters it takes
  // The character a key types into this box, if any.
  std::optional<uint8_t> (*typed_char)(KeyEvent key);
};

enum class BoxAnswer { enter, esc };

// Shows the box with `text` and takes keys until Enter or Esc: keys that type a
// character add it while there is room, Backspace takes the last one away, any other
// key is ignored. The view is left to redraw what the box covered.
BoxAnswer type_in_box(Context& ctx, const PromptBox& box, TypedText& text);

// A box as wide as `like`, with `notice` centred in it, so that it covers that box.
void draw_notice_box(Context& ctx, const PromptBox& like, std::span<const uint8_t> notice);

}  // namespace quire
