// The index of a book of several volumes as one list: its page runs on from one
// volume's last subject into the next volume's first, and its bar, moves and numbers are
// those of one list of every chapter of the book. The shown volume is always the one
// that holds the selected chapter, and its own selection fields name that chapter, so
// the chapter view, finding and printing see the selection as in one image. Without a
// shelf each of these is the one image's own index.
#pragma once

#include "views/context.h"

namespace quire {

// The index's page: its first chapter through the book (from 0) and the bar's row
// (from 1).
struct ListPlace {
  unsigned long top = 0;
  unsigned row = 1;
};

enum class ListMove { up, down, page_up, page_down, home, end };

// Every chapter of the book: what the list holds.
unsigned long book_chapters(const Context& ctx);

// The page as it stands: the one the last move left, while it still holds the selected
// chapter on its bar; else (a chapter gone to, a match, a resumed place) the page the
// shown volume's selection fields describe.
ListPlace list_place(const Context& ctx);

// A move of the bar by the index's rules over the whole list. The list is drawn again
// (`redraw_level` list) when the page moves or another volume is shown, whose title
// names it.
void move_in_list(Context& ctx, ListMove move);

// One chapter of the list: the volume that holds it, its place there, and its number
// through the book (from 1).
struct ListedChapter {
  const ProgramImage* volume = nullptr;
  unsigned chapter = 0;
  unsigned long number = 0;  // as the book numbers it, from 1
  unsigned long index = 0;   // its place in the list, from 0
};

// The chapter numbered `index` + 1 through the book, or none past the last.
bool listed_chapter(const Context& ctx, unsigned long index, ListedChapter& out);
// The chapter after `c` in the list, or false after the book's last.
bool next_listed(const Context& ctx, ListedChapter& c);

}  // namespace quire
