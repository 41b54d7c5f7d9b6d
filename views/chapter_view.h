// One chapter at a time in the main frame, scrolled by line and by page.
#pragma once

#include "views/context.h"
#include "views/view_change.h"

namespace quire {

// The status labels' cells in the top border, fixed whatever the labels hold.
inline constexpr unsigned chapter_label_cells = 10;
inline constexpr unsigned line_label_cells = 6;

// Where the text's first row starts, from screen_origin: row 2, column 1.
inline constexpr ScreenOffset chapter_text_offset = 322;
// Where the view draws its first text row; quire-bind's web page and the search paint
// their rows there too.
ScreenOffset chapter_text_start(const ProgramImage& image);

// The highest chapter_top that still fills the page: the top of the chapter's last page.
unsigned last_chapter_top(const ProgramImage& image);

// The view's loop on the chapter open_chapter() chose.
ViewChange run_chapter_view(Context& ctx);

}  // namespace quire
