// A split info manual (find.info, find.info-1.gz, find.info-2.gz ...) read as one, from
// its first file or any part: the first file's indirect table names the parts in their
// order, and where it is missing the parts are taken by their numbers.
#pragma once

#include <string>

#include "bind/result.h"

namespace quire {

// The whole manual that `text`, read from `path` (its name without .gz), begins or is a
// part of: `text` itself for a manual in one file or standard input.
Result<std::string> whole_info_manual(std::string text, const std::string& path);

}  // namespace quire
