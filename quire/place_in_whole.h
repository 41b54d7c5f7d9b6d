// The place a reader had in a document's beginning, found again in the whole book made
// of the same document. The whole may divide the text into chapters another way than its
// beginning did (the headings a text's whole length shows, a chapter cut into parts), so
// the place is found by what the reader saw: the lines at the top of the chapter view, or
// the first lines of the chapter the index selects; by the chapter's number where those
// lines are not in the volumes laid out yet.
#pragma once

#include <vector>

#include "host/book_image.h"
#include "print/shelf.h"
#include "reader/reading_place.h"

namespace quire {

// `place` in the beginning's volumes; `whole` the whole book's, of which the first
// `built` are laid out.
ReadingPlace place_in_whole(const Shelf& beginning, const ReadingPlace& place, const std::vector<BookImage>& whole,
                            unsigned built);

}  // namespace quire
