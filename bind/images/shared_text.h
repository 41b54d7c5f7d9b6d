// The chapters' texts laid out as one stretch in which each chapter's text stands whole,
// so that a book that repeats itself fits an image.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "bind/bytes.h"
#include "bind/images/image_writer.h"

namespace quire {

// A chapter's lines as they are stored, each with its NUL.
Bytes chapter_text(const BookChapter& ch);

// The stretch, and where each chapter's text starts in it (0 for a chapter that shares
// another's lines: it stands where that one does).
struct SharedText {
  Bytes text;
  std::vector<size_t> starts;
};

// A text found in the stretch already is not repeated, and one that overlaps its end or
// its start adds only the rest.
SharedText shared_text(std::span<const BookChapter> chapters);

}  // namespace quire
