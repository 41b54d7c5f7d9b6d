// A book source laid out as an image, with every problem found on the way.
#pragma once

#include <vector>

#include "bind/book_source.h"

namespace quire {

struct BuiltBook {
  Bytes image;  // empty when the book could not be laid out
  std::vector<SourceProblem> problems;
};

// The image of `source`, checked as the loader checks it and against every invariant
// of a well-made book. Any problem at all leaves the book unfit to write.
BuiltBook build_book(const BookSource& source);

}  // namespace quire
