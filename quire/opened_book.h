// The book quire opens: the file its command line names, a book or a document made into
// one, in one volume or several; the book given by --book; or the book quire carries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/book_image.h"
#include "quire/command_line.h"
#include "quire/volume_builder.h"

namespace quire {

class WholeReading;

struct OpenedBook {
  std::vector<BookImage> volumes;  // one at least, unless `error` says why there is none or a builder has them
  size_t opened = 0;               // the volume the reader opens first
  std::string tail;                // the command tail, the book's file taken out of it
  std::string said;   // warnings and notes, lines for standard error before the screen is taken
  std::string error;  // one line: no book
  // A document of several volumes opened one by one: they are laid out behind the
  // reader (its volumes() in place of `volumes`).
  std::unique_ptr<VolumeBuilder> builder;
  // A large document shown from its beginning: `volumes` are the beginning's, and the
  // whole book comes from here.
  std::unique_ptr<WholeReading> whole;

  OpenedBook();
  ~OpenedBook();
  OpenedBook(OpenedBook&&) noexcept;
  OpenedBook& operator=(OpenedBook&&) noexcept;
};

// `one_by_one`: a document of several volumes comes with its builder, not laid out.
// `beginning_first`: a large document comes as its beginning, the whole read behind it.
OpenedBook open_book(const Options& options, bool one_by_one = false, bool beginning_first = false);

}  // namespace quire
