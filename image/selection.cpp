/*
 * Moves the highlighted row within the page, and at the page's edge scrolls index_top instead and
 * asks for a list redraw.
 */
#include "image/selection.h"

#include "image/config_fields.h"

namespace quire {

void selection_up(ProgramImage& image) {
  uint16_t row = image.word(Field::selection_row);
  uint16_t top = image.word(Field::index_top);
  if (row > 1) {
    image.set_word(Field::selection_row, static_cast<uint16_t>(row - 1));
  } else if (top > 0) {
    image.set_word(Field::index_top, static_cast<uint16_t>(top - 1));
    image.set_byte(Field::redraw_level, redraw::list);
  }
}

void selection_down(ProgramImage& image) {
  const unsigned count = image.word(Field::chapter_count);
  const unsigned page = image.word(Field::page_lines);
  const unsigned row = image.word(Field::selection_row);
  const unsigned top = image.word(Field::index_top);
  // index_top counts from 0 but selection_row from 1, so their sum is the selected chapter's
  // number from 1: top 7 and row 3 of 10 chapters is the last.
  if (top + row >= count) return;
  if (row != page) {
    image.set_word(Field::selection_row, static_cast<uint16_t>(row + 1));
    return;
  }
  if (count - top > page) image.set_word(Field::index_top, static_cast<uint16_t>(top + 1));
  image.set_byte(Field::redraw_level, redraw::list);
}

}  // namespace quire
