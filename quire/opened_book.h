// The book quire opens: the file its command line names, a book or a document made into
// one, in one volume or several; the book given by --book; or the book quire carries.
#pragma once

#include <string>
#include <vector>

#include "host/book_image.h"
#include "quire/command_line.h"

namespace quire {

struct OpenedBook {
  std::vector<BookImage> volumes;  // one at least, unless `error` says why there is none
  size_t opened = 0;               // the volume the reader opens first
  std::string tail;                // the command tail, the book's file taken out of it
  std::string said;   // warnings and notes, lines for standard error before the screen is taken
  std::string error;  // one line: no book
};

OpenedBook open_book(const Options& options);

}  // namespace quire
