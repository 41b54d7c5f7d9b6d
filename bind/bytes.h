// Bytes as quire-bind makes and reads them: stored lines, images, programs, exports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quire {

using Bytes = std::vector<uint8_t>;

// A word at `at`, low byte first, as the PC keeps one.
inline void put_word(Bytes& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace quire
