// A book too large for one image, as volumes that each are: whole chapters, in order,
// as many as an image holds; a chapter too large alone is cut between lines into parts
// "Subject (1)", "Subject (2)", ...; each volume titled "Title (1/3)" and so on.
#pragma once

#include <string>
#include <vector>

#include "bind/book_source.h"

namespace quire {

// The bytes `source` takes laid out as one image.
size_t book_bytes(const BookSource& source);

// One volume, `source` itself, when it fits one image. Problems of the source as a
// whole stay with the first volume.
std::vector<BookSource> split_volumes(const BookSource& source);

// The file of volume `volume` (from 1) of a book written to `out`: OUT-2.img for
// volume 2 of OUT.img, OUT-2 for volume 2 of OUT.
std::string volume_name(const std::string& out, size_t volume);

}  // namespace quire
