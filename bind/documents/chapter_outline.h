// The subjects of a document's chapters as its index lists them: the author's outline.
// Each subject is indented by its depth, two blanks a level below the document's top
// chapter level; a subject that several chapters share ("Bug Fixes", "Examples") says
// nothing alone, so it carries the subject of the chapter it belongs to before it
// ("1.7.2: Bug Fixes"); and every subject is cut to fit the index row.
#pragma once

#include <vector>

#include "bind/images/image_writer.h"

namespace quire {

struct OutlineChapter {
  Bytes subject;       // code page 437, blanks squeezed, as long as the heading is
  unsigned depth = 0;  // 0: the document's top chapter level
};

// A subject too long for `room` cells, cut at a blank where one is near and ended in "...".
Bytes shortened_subject(Bytes subject, size_t room);

// The subjects as the index shows them, in the chapters' order, each at most `room`
// cells long.
std::vector<Bytes> outline_subjects(const std::vector<OutlineChapter>& chapters, size_t room);

}  // namespace quire
