// The one context of a run: what a printout works with (the book image, the console, the
// printer ports), and beside it the save area that holds the user's screen while the
// reader runs, what finding remembers between keys, and where the open chapter's lines
// start, and the other volumes of a book of several.
#pragma once

#include "image/line_starts.h"
#include "print/print_context.h"
#include "screen/screen_memory.h"
#include "views/find_memory.h"
#include "views/shelf.h"

namespace quire {

struct SaveArea {
  ScreenMemory::Bytes cells{};
};

struct Context : PrintContext {
  SaveArea& save_area;
  FindMemory find{};
  LineStarts line_starts{};  // of the open chapter
  Shelf* shelf = nullptr;    // none for a book of one volume
};

// The run's shelf, as the views ask for it. A reader built for one volume alone
// (QUIRE_ONE_VOLUME: the DOS program and the web page, whose bytes are room a book
// cannot have) never has one, and so carries none of the code of several.
inline Shelf* shelf_of(const Context& ctx) {
#ifdef QUIRE_ONE_VOLUME
  (void)ctx;
  return nullptr;
#else
  return ctx.shelf;
#endif
}

}  // namespace quire
