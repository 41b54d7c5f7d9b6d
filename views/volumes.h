// A book of several volumes read as one document: its chapters numbered from the first
// volume's first to the last volume's last, and a search through every volume. Without a shelf each of these is what the one
// image alone gives.
#pragma once

#include <optional>
#include <span>

#include "views/book_search.h"
#include "views/context.h"

namespace quire {

// How many chapters the volumes before the shown one hold: what the shown volume's
// chapter numbers go on from.
unsigned chapters_before(const Context& ctx);

// Shows volume `k` in the context's image, carrying over what belongs to the run and not
// to a volume: the user's screen and cursor as start-up found them, the screen's colours,
// the view, and the printout's choices. The match last shown stays with the volume it
// stood in. Nothing happens without a shelf, or for the volume shown already.
void show_volume(Context& ctx, unsigned k);

// The chapter numbered `number` (from 1) in the whole document, the last one when it
// goes past: its volume is shown, and its number within that volume returned.
unsigned long show_numbered_chapter(Context& ctx, unsigned long number);

struct DocumentMatch {
  unsigned volume;
  Match match;
};

// search_book over the whole document: from `start` in the shown volume to the end of
// the last volume, and on from the first volume's start back to `start` (backward the
// other way round). A watch that stops the search stops it in every volume.
std::optional<DocumentMatch> search_document(const Context& ctx, std::span<const uint8_t> text,
                                             SearchStart start, SearchDirection direction,
                                             SearchWatch* watch = nullptr);

}  // namespace quire
