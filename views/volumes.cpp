#include "views/volumes.h"

#include <algorithm>

#include "print/shelf.h"

namespace quire {

namespace {

// What start-up, the view and the printout dialog wrote into the image for the whole
// run. The selection and the open chapter are the volume's own and set by the move.
constexpr Field run_fields[] = {
    Field::save_segment,     Field::display_page,       Field::video_segment,
    Field::colours,          Field::saved_cursor_pos,   Field::saved_cursor_shape,
    Field::in_chapter_view,  Field::redraw_level,       Field::print_all,
    Field::form_feeds,       Field::printer_port,       Field::left_margin,
};

unsigned chapter_count(const ProgramImage& image) { return image.word(Field::chapter_count); }

// A match search_book found only by going round from the end of the volume to its start
// (forward), or the other way: it lies on the far side of `start`.
bool went_round(const Match& m, SearchStart start, SearchDirection direction) {
  if (direction == SearchDirection::forward)
    return m.chapter < start.chapter || (m.chapter == start.chapter && static_cast<long>(m.line) < start.line);
  return m.chapter > start.chapter || (m.chapter == start.chapter && static_cast<long>(m.line) > start.line);
}

// The first line of a volume forward, its last backward: a search from there looks at
// the whole volume and never goes round.
SearchStart whole_volume(const ProgramImage& volume, SearchDirection direction) {
  if (direction == SearchDirection::forward) return {0, 0};
  const unsigned last = chapter_count(volume) - 1;
  return {last, long{volume.find_chapter(last).lines} - 1};
}

}  // namespace

unsigned chapters_before(const Context& ctx) {
  const Shelf* shelf = shelf_of(ctx);
  if (!shelf) return 0;
  return static_cast<unsigned>(shelf->chapters_before(shelf->shown_volume()));
}

void show_volume(Context& ctx, unsigned k) {
  Shelf* shelf = shelf_of(ctx);
  if (!shelf) return;
  const unsigned from = shelf->shown_volume();
  if (k == from || k >= shelf->volume_count()) return;
  shelf->show_volume(k);
  const ProgramImage& before = shelf->volume(from);
  for (Field f : run_fields) ctx.image.set_field_bytes(f, before.field_bytes(f));
  ctx.find.match.reset();
  ctx.find.mark_match = false;
}

unsigned long show_numbered_chapter(Context& ctx, unsigned long number) {
  const Shelf* shelf = shelf_of(ctx);
  if (!shelf) return std::min<unsigned long>(number, chapter_count(ctx.image));
  // The last volume whose chapters begin before the number; one that falls in a missing
  // volume's gap is the last chapter before it.
  unsigned k = 0;
  while (k + 1 < shelf->volume_count() && number > shelf->chapters_before(k + 1)) ++k;
  show_volume(ctx, k);
  return std::min<unsigned long>(number - shelf->chapters_before(k), chapter_count(ctx.image));
}

std::optional<DocumentMatch> search_document(const Context& ctx, std::span<const uint8_t> text,
                                             SearchStart start, SearchDirection direction, SearchWatch* watch) {
  const Shelf* shelf = shelf_of(ctx);
  if (!shelf) {
    std::optional<Match> found = search_book(ctx.image, text, start, direction, watch);
    if (!found) return std::nullopt;
    return DocumentMatch{0, *found};
  }
  const unsigned count = shelf->volume_count(), shown = shelf->shown_volume();
  // The shown volume is searched once, whole: a match it has only before the start
  // stands when no other volume has one.
  std::optional<Match> own = search_book(ctx.image, text, start, direction, watch);
  if (own && !went_round(*own, start, direction)) return DocumentMatch{shown, *own};
  const bool forward = direction == SearchDirection::forward;
  for (unsigned k = 1; k < count && !(watch && watch->stopped()); ++k) {
    const unsigned v = forward ? (shown + k) % count : (shown + count - k) % count;
    const ProgramImage& volume = shelf->volume(v);
    if (chapter_count(volume) == 0) continue;
    if (std::optional<Match> found = search_book(volume, text, whole_volume(volume, direction), direction, watch))
      return DocumentMatch{v, *found};
  }
  if (own && !(watch && watch->stopped())) return DocumentMatch{shown, *own};
  return std::nullopt;
}

}  // namespace quire
