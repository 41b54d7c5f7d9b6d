// Characters as UTF-8, for what the host shows and writes: screen dumps, terminals,
// exported pages and book sources. The reader itself never needs it.
#pragma once

#include <string>

namespace quire {

void append_utf8(std::string& out, char32_t c);

}  // namespace quire
