// Bytes gzipped, as the web page carries its book for the browser's DecompressionStream.
#pragma once

#include <string>
#include <string_view>

namespace quire {

std::string gzipped(std::string_view bytes);

}  // namespace quire
