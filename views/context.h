// The one context of a run: what a printout works with (the book image, the console, the
// printer ports), and beside it the save area that holds the user's screen while the
// reader runs, what finding remembers between keys, and where the open chapter's lines
// start, and the other volumes of a book of several.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "image/line_starts.h"
#include "print/print_context.h"
#include "print/shelf.h"
#include "screen/screen_memory.h"
#include "views/find_memory.h"

namespace quire {

// Where the user's screen waits while the reader runs, a run of cells from the screen
// memory: kept at start-up, put back at exit. The PC keeps it in a segment of its own,
// outside the memory the reader's code reaches.
class SavedScreen {
 public:
  virtual void keep(std::span<const uint8_t> cells) = 0;
  virtual void put_back(std::span<uint8_t> cells) = 0;

 protected:
  ~SavedScreen() = default;
};

// The save area in ordinary memory.
struct SaveArea final : SavedScreen {
  ScreenMemory::Bytes cells{};

  void keep(std::span<const uint8_t> from) override { std::copy(from.begin(), from.end(), cells.begin()); }
  void put_back(std::span<uint8_t> to) override { std::copy_n(cells.begin(), to.size(), to.begin()); }
};

struct Context : PrintContext {
  SavedScreen& save_area;
  FindMemory find{};
  LineStarts line_starts{};  // of the open chapter
  Shelf* shelf = nullptr;    // none for a book of one volume
  // The index's page through a book of several volumes, as its last move left it: its
  // first chapter and the chapter on its bar, both counted through the book from 0.
  unsigned long list_top = 0;
  unsigned long list_selected = ~0UL;  // none yet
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
