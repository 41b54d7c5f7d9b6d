// One stored chapter line drawn as one row of the chapter view. Lines are encoded
// compactly: runs of blanks shrink to one or two bytes, and colour changes ride inside
// the text as # codes (as in markup strings) and ~ codes (a raw attribute in hex).
#pragma once

#include <cstdint>
#include <span>

#include "screen/canvas.h"

namespace quire {

struct TextLineResult {
  Text next;             // past the line's NUL, or the first unread byte when the row filled
  ScreenOffset next_row; // one row below where this row started
};

// Draws text_width cells from `pos` (never past the end of pos's row) out of the bytes
// at `line`. Every row starts in colour #1; the NUL fills what is left in the current
// attribute. A line wider than the row goes on from the result's `next`.
TextLineResult render_text_line(Canvas c, ScreenOffset pos, Text line);
// The same into `cells` laid out as screen memory is, for a scratch of a few rows: cells
// past its end are lost, as past the screen's.
TextLineResult render_text_line(std::span<uint8_t> cells, const ProgramImage& image, ScreenOffset pos,
                                Text line);

}  // namespace quire
