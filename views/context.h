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

}  // namespace quire
