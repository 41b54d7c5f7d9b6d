// Finding and going to a chapter, alike in both views: / opens the Find box, n and N
// find the next and the previous match of the last search, and a digit of the top row
// opens the Chapter box with that digit. The keypad's digits keep moving about.
#pragma once

#include <optional>

#include "views/context.h"
#include "views/view_change.h"

namespace quire {

// Acts on the key if it is one of these; returns the view change it leads to, or
// nothing when the view goes on (it redraws whole after a box).
std::optional<ViewChange> handle_find_key(Context& ctx, KeyEvent key);

// The key a view acts on next: the one read while a notice showed, else the next one
// typed. Taking it ends the showing of a match. No key: the console has closed.
std::optional<KeyEvent> next_view_key(Context& ctx);

// After show_match opened the match's chapter: its line becomes the top line, as far
// as the chapter allows (on its last page, the last page shows).
void place_match(Context& ctx);

// Paints the match in the index bar's colour where the chapter view drew row
// `row_in_line` of stored line `line` from `row_pos`.
void mark_match_row(Context& ctx, ScreenOffset row_pos, unsigned line, unsigned row_in_line);

}  // namespace quire
