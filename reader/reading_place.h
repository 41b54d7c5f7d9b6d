// Where a reader stood in a book: the volume, the view, the index's selection and the
// chapter's top line. The host keeps it when quire ends and gives it back at the next
// start, so that a book opens where its reader left it.
#pragma once

#include <cstdint>

#include "views/context.h"

namespace quire {

struct ReadingPlace {
  unsigned volume = 0;  // from 0
  bool in_chapter_view = false;
  uint16_t index_top = 0;
  uint16_t selection_row = 1;
  uint16_t chapter_top = 0;
};

// The place the context shows now.
ReadingPlace reading_place(const Context& ctx);

// Moves the reader to `place`, after start-up: its volume shown and its selection set.
// A place this book cannot have (a volume or a chapter it lacks, a row off the page)
// is refused whole and changes nothing.
bool go_to_place(Context& ctx, const ReadingPlace& place);

// The top line a resumed chapter opens on, once it is open: the place's, as far as the
// chapter goes.
void resume_top_line(Context& ctx, const ReadingPlace& place);

}  // namespace quire
