// The subjects of a document's chapters as its index lists them: the author's outline.
// Each subject is indented by its depth, two blanks a level below the document's top
// chapter level; a subject that several chapters share ("Bug Fixes", "Examples") says
// nothing alone, so it carries the subject of the chapter it belongs to before it
// ("1.7.2: Bug Fixes"); and every subject is cut to fit the index row.
#pragma once

#include <vector>

#include "bind/documents/book_source.h"

namespace quire {

// A subject too long for `room` cells, cut at a blank where one is near and ended in "...".
Bytes shortened_subject(Bytes subject, size_t room);

// Each chapter's subject (in the book's code page, blanks squeezed, as long as the heading
// is) made what the index shows, at most `room` cells long; `depths` gives each chapter's
// depth, 0 for the document's top chapter level.
void outline_subjects(std::vector<SourceChapter>& chapters, const std::vector<unsigned>& depths, size_t room);

}  // namespace quire
