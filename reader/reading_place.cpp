/*
 * Captures the reader's state as a ReadingPlace and puts it back in two steps: go_to_place sets
 * volume, view and selection, and resume_top_line sets the top line, which must wait until
 * open_chapter has zeroed chapter_top and loaded chapter_lines.
 */
#include "reader/reading_place.h"

#include <algorithm>

#include "views/volumes.h"

namespace quire {

ReadingPlace reading_place(const Context& ctx) {
  const ProgramImage& image = ctx.image;
  const Shelf* shelf = shelf_of(ctx);
  return {shelf ? shelf->shown_volume() : 0u, image.byte(Field::in_chapter_view) != 0,
          image.word(Field::index_top), image.word(Field::selection_row), image.word(Field::chapter_top)};
}

bool go_to_place(Context& ctx, const ReadingPlace& place) {
  const Shelf* shelf = shelf_of(ctx);
  if (place.volume >= (shelf ? shelf->volume_count() : 1)) return false;
  // The limits come from the target volume's own image, before it is shown, so a refusal changes
  // nothing.
  const ProgramImage& volume = shelf ? shelf->volume(place.volume) : ctx.image;
  const unsigned count = volume.word(Field::chapter_count);
  const unsigned page = volume.word(Field::page_lines);
  if (place.selection_row < 1 || place.selection_row > page) return false;
  // Added as unsigned, so the sum cannot wrap; with 10 chapters, top 8 and row 3 is refused.
  if (unsigned{place.index_top} + place.selection_row > count) return false;
  show_volume(ctx, place.volume);
  ProgramImage& image = ctx.image;
  image.set_byte(Field::in_chapter_view, place.in_chapter_view ? 1 : 0);
  image.set_word(Field::index_top, place.index_top);
  image.set_word(Field::selection_row, place.selection_row);
  return true;
}

void resume_top_line(Context& ctx, const ReadingPlace& place) {
  ProgramImage& image = ctx.image;
  const unsigned lines = image.word(Field::chapter_lines);
  const unsigned page = image.word(Field::page_lines);
  const unsigned last_top = lines > page ? lines - page : 0;
  image.set_word(Field::chapter_top, static_cast<uint16_t>(std::min<unsigned>(place.chapter_top, last_top)));
}

}  // namespace quire
