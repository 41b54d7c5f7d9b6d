#include "views/book_list.h"

#include "image/selection.h"
#include "views/book_reading.h"
#include "views/volumes.h"

namespace quire {

namespace {

unsigned chapter_count(const ProgramImage& image) { return image.word(Field::chapter_count); }

// The list's rows of the volumes before the one shown: where its rows go on from. (Its
// numbers go on from chapters_before, past the gap a missing volume leaves.)
unsigned long listed_before(const Context& ctx) {
  const Shelf* shelf = shelf_of(ctx);
  unsigned long before = 0;
  for (unsigned k = 0; shelf && k < shelf->shown_volume(); ++k) before += chapter_count(shelf->volume(k));
  return before;
}

unsigned long selected_in_book(const Context& ctx) { return listed_before(ctx) + selected_chapter(ctx.image); }

// The index's two moves over a list of `count` chapters and pages of `page` rows, as
// selection_up and selection_down make them in one image. True where the list is to be
// drawn again.
bool up(ListPlace& p) {
  if (p.row > 1) {
    --p.row;
    return false;
  }
  if (p.top == 0) return false;
  --p.top;
  return true;
}

bool down(ListPlace& p, unsigned long count, unsigned page) {
  if (p.top + p.row >= count) return false;
  if (p.row != page) {
    ++p.row;
    return false;
  }
  if (count - p.top > page) ++p.top;
  return true;
}

bool repeat_up(ListPlace& p, unsigned long times) {
  bool redraw = false;
  for (unsigned long k = 0; k < times; ++k) redraw = up(p) || redraw;
  return redraw;
}

bool repeat_down(ListPlace& p, unsigned long times, unsigned long count, unsigned page) {
  bool redraw = false;
  // Past the last chapter every further move is nothing.
  for (unsigned long k = 0; k < times && p.top + p.row < count; ++k) redraw = down(p, count, page) || redraw;
  return redraw;
}

// Shows the volume that holds the chapter on the bar and selects it there. Where the
// page starts in an earlier volume the volume's own fields cannot hold the page, only the
// chapter: it is then on their first page, and the context keeps the page.
void select_place(Context& ctx, ListPlace p) {
  const unsigned long selected = p.top + p.row - 1;
  ListedChapter c;
  if (!listed_chapter(ctx, selected, c)) return;
  const Shelf* shelf = shelf_of(ctx);
  unsigned volume = 0;
  while (&shelf->volume(volume) != c.volume) ++volume;
  show_volume(ctx, volume);
  ProgramImage& image = ctx.image;
  const unsigned above = p.row - 1;
  const bool page_fits = c.chapter >= above;
  image.set_word(Field::index_top, static_cast<uint16_t>(page_fits ? c.chapter - above : 0));
  image.set_word(Field::selection_row, static_cast<uint16_t>(page_fits ? p.row : c.chapter + 1));
  ctx.list_top = p.top;
  ctx.list_selected = selected;
}

}  // namespace

unsigned long book_chapters(const Context& ctx) {
  const Shelf* shelf = shelf_of(ctx);
  if (!shelf) return chapter_count(ctx.image);
  unsigned long count = 0;
  for (unsigned k = 0; k < shelf->volume_count(); ++k) count += chapter_count(shelf->volume(k));
  return count;
}

ListPlace list_place(const Context& ctx) {
  const ProgramImage& image = ctx.image;
  const unsigned long selected = selected_in_book(ctx);
  const unsigned page = image.word(Field::page_lines);
  if (shelf_of(ctx) && ctx.list_selected == selected && selected >= ctx.list_top && selected - ctx.list_top < page)
    return {ctx.list_top, static_cast<unsigned>(selected - ctx.list_top + 1)};
  return {listed_before(ctx) + image.word(Field::index_top), image.word(Field::selection_row)};
}

void move_in_list(Context& ctx, ListMove move) {
  ProgramImage& image = ctx.image;
  const unsigned page = image.word(Field::page_lines);
  if (!shelf_of(ctx)) {
    // One image: the index's own moves on its own fields.
    auto times = [&](unsigned n, void (*step)(ProgramImage&)) {
      for (unsigned k = 0; k < n; ++k) step(image);
    };
    switch (move) {
      case ListMove::up: selection_up(image); break;
      case ListMove::down: selection_down(image); break;
      case ListMove::page_up: times(page, selection_up); break;
      case ListMove::page_down: times(page, selection_down); break;
      case ListMove::home:
        image.set_word(Field::index_top, 0);
        image.set_word(Field::selection_row, 1);
        image.set_byte(Field::redraw_level, redraw::list);
        break;
      case ListMove::end: times(image.word(Field::chapter_count), selection_down); break;
    }
    return;
  }
  unsigned long count = book_chapters(ctx);
  ListPlace p = list_place(ctx);
  // A book still coming: a move down past the chapters read waits for those it reaches,
  // as End waits for them all; Esc leaves the bar where it was.
  const unsigned long reach = p.top + p.row + (move == ListMove::down ? 1 : move == ListMove::page_down ? page : 0);
  if (reach > count && (move == ListMove::down || move == ListMove::page_down)) {
    if (!wait_for_chapters(ctx, reach)) return;
    count = book_chapters(ctx);
    p = list_place(ctx);
  }
  bool redraw = false;
  switch (move) {
    case ListMove::up: redraw = up(p); break;
    case ListMove::down: redraw = down(p, count, page); break;
    case ListMove::page_up: redraw = repeat_up(p, page); break;
    case ListMove::page_down: redraw = repeat_down(p, page, count, page); break;
    case ListMove::home:
      p = {};
      redraw = true;
      break;
    case ListMove::end: redraw = repeat_down(p, count, count, page); break;
  }
  const Shelf* shelf = shelf_of(ctx);
  const unsigned shown = shelf->shown_volume();
  select_place(ctx, p);
  if (redraw || shelf->shown_volume() != shown) image.set_byte(Field::redraw_level, redraw::list);
}

bool listed_chapter(const Context& ctx, unsigned long index, ListedChapter& out) {
  const Shelf* shelf = shelf_of(ctx);
  if (!shelf) {
    if (index >= chapter_count(ctx.image)) return false;
    out = {&ctx.image, static_cast<unsigned>(index), index + 1, index};
    return true;
  }
  unsigned long before = 0;
  for (unsigned k = 0; k < shelf->volume_count(); ++k) {
    const ProgramImage& volume = shelf->volume(k);
    const unsigned count = chapter_count(volume);
    if (index - before < count) {
      out = {&volume, static_cast<unsigned>(index - before), shelf->chapters_before(k) + (index - before) + 1, index};
      return true;
    }
    before += count;
  }
  return false;
}

bool next_listed(const Context& ctx, ListedChapter& c) {
  if (c.chapter + 1 < chapter_count(*c.volume)) {
    ++c.chapter;
    ++c.number;
    ++c.index;
    return true;
  }
  return listed_chapter(ctx, c.index + 1, c);
}

}  // namespace quire
