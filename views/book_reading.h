// A book that is still being read while the reader shows it: a document's volumes come
// one by one behind the first. What needs more of the book than has come waits for it
// here, saying in the status row how far the reading has come; Esc stops the wait, as
// it stops a search. Without a shelf, or once the book is whole, nothing waits.
#pragma once

#include "views/context.h"

namespace quire {

inline constexpr unsigned long whole_book = ~0UL;

// Waits until the book holds `chapters` chapters, or is whole. False when Esc stopped
// the wait (or the console closed): the view then shows again what it showed. A key
// other than Esc is held for the view, which takes it once the wait is over, and the
// keys behind it keep their turn.
bool wait_for_chapters(Context& ctx, unsigned long chapters);

// While the book is still being read and no key is waiting: waits for a key or the next
// volume. True when the book grew, for the index to show the chapters that came.
bool book_grew_while_idle(Context& ctx);

}  // namespace quire
