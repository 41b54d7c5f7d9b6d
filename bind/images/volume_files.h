// Where the volumes of a split book go: their names beside OUT, every one checked before
// any is written, so that a set is written whole or not at all, and the volumes of an
// earlier, longer split that the new set leaves behind.
#pragma once

#include <string>
#include <vector>

namespace quire {

struct VolumeFiles {
  std::vector<std::string> names;  // from volume 1
  std::string error;               // one line; then nothing may be written
};

// The names of `count` volumes of a book written to `out` (DOS's 8.3 names for a DOS
// program), each checked as a place for a volume: an ordinary file or nothing yet, and
// never `source` itself.
VolumeFiles volume_files(const std::string& out, size_t count, bool dos_names, const std::string& source);

// The volumes beyond `count` of the same name that are there already: left from an
// earlier split, and easily taken for this one's.
std::vector<std::string> stale_volumes(const std::string& out, size_t count, bool dos_names);

// Those volumes named in a warning of one line, or nothing when there are none.
std::string stale_volumes_warning(const std::string& out, size_t count, bool dos_names);

}  // namespace quire
