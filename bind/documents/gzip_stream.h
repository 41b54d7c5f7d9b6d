// Most documents under /usr/share/doc come gzipped: quire reads them as what they hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bind/result.h"

namespace quire {

// The bytes begin as a gzip stream does.
bool is_gzip(std::string_view bytes);

// What the gzip stream (one member or several, one after another) holds, refused as soon
// as it would grow past `limit` bytes, so that a small file that unpacks to gigabytes is
// never unpacked whole.
Result<std::string> gunzip(std::string_view bytes, size_t limit);

}  // namespace quire
