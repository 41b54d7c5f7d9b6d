// The shared selection: the index's first shown chapter and its highlighted row. The
// index moves its bar with these; the chapter view's Left and Right use them too.
#pragma once

#include "image/program_image.h"

namespace quire {

// The selected chapter, counted from 0.
inline unsigned selected_chapter(const ProgramImage& image) {
  return image.word(Field::index_top) + image.word(Field::selection_row) - 1u;
}

void selection_up(ProgramImage& image);
void selection_down(ProgramImage& image);

}  // namespace quire
