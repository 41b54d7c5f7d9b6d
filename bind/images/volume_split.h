// A book too large for one image, as volumes that each are: whole chapters, in order,
// each volume a fair share of the book; a chapter too large alone is cut between lines
// into parts of about equal size, "Subject (1)", "Subject (2)", ...; each volume titled
// "Title (1/3)" and so on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bind/documents/book_source.h"

namespace quire {

// The bytes `source` takes laid out as one image.
size_t book_bytes(const BookSource& source);

// One volume, `source` itself, when it fits one image. Otherwise as few volumes as the
// book needs, as even in size as whole chapters allow; a chapter that fits a volume is
// never cut. Problems of the source as a whole stay with the first volume.
std::vector<BookSource> split_volumes(BookSource source);

// The most volumes a mark can count.
inline constexpr size_t largest_volume_count = 255;

// Marks each of `volumes` (more than one) with the document they were split from and
// which of how many it is, so that a reader takes only volumes that belong together.
void mark_volumes(std::vector<BookSource>& volumes, uint32_t document);

// The file of volume `volume` (from 1) of a book written to `out`: OUT-2.img for
// volume 2 of OUT.img, OUT-2 for volume 2 of OUT.
std::string volume_name(const std::string& out, size_t volume);

// The same for a DOS program, whose names DOS cuts to eight characters and three:
// the number right behind the name, SYSENV1.EXE for volume 1 of SYSENV.EXE. Empty
// when a name so made would not keep to that rule.
std::string dos_volume_name(const std::string& out, size_t volume, size_t volumes);

// Why volumes of `out` cannot have DOS names, in one line (empty when they can).
std::string dos_volume_refusal(const std::string& out, size_t volumes);

}  // namespace quire
