// A book source laid out as an image, with every problem found on the way.
#pragma once

#include <vector>

#include "bind/documents/book_source.h"

namespace quire {

struct BuiltBook {
  Bytes image;  // empty when the book could not be laid out
  std::vector<SourceProblem> problems;
};

// The image of `source`, checked as the loader checks it and against every invariant
// of a well-made book. Any problem at all leaves the book unfit to write.
BuiltBook build_book(const BookSource& source);

// The configuration block and code region of `source`'s image, its settings applied.
BookImage book_head(const BookSource& source);

// An image is its head, the chapter table's two end words, and its chapters.
inline constexpr size_t chapter_table_ends = 4;
size_t chapter_size(const Bytes& subject, const std::vector<Bytes>& lines);
size_t chapter_size(const Bytes& subject, const ChapterLines& lines);

}  // namespace quire
