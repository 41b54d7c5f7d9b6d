// What a reader shows and prints of a book, so that two books can be said to read the
// same: the screen each time the reader takes or waits for a key, and every byte it
// prints, for a fixed set of command tails and key lists on a colour and a mono screen.
#pragma once

#include <string>

#include "host/book_image.h"

namespace quire::testing {

// Empty when `a` and `b` read the same; otherwise where they first differ. A printer
// takes `print_capacity` bytes of each run and then fails, so that a printout of any
// length is compared as far as that; each chapter's printout is compared whole besides,
// where it is no longer than `print_capacity` × 10.
std::string reading_difference(const ProgramImage& a, const ProgramImage& b, size_t print_capacity);

}  // namespace quire::testing
