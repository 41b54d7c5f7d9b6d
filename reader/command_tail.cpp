/*
 * Finds the first decimal number in a text; the 16-bit scan keeps the low half of the 32-bit one's
 * result.
 */
#include "reader/command_tail.h"

namespace quire {

std::optional<uint16_t> scan_command_tail(std::string_view tail) {
  std::optional<uint32_t> wide = scan_command_tail_wide(tail);
  if (!wide) return std::nullopt;
  return static_cast<uint16_t>(*wide);
}

std::optional<uint32_t> scan_command_tail_wide(std::string_view tail) {
  size_t k = 0;
  for (;; ++k) {
    if (k == tail.size()) return std::nullopt;
    // Unsigned, or bytes from 0x80 up could compare below 0x20 and end the scan.
    auto b = static_cast<unsigned char>(tail[k]);
    if (b < 0x20) return std::nullopt;
    if (b >= '0' && b <= '9') break;
  }
  uint32_t number = 0;
  // Too long a number wraps: 4294967297 reads as 1.
  for (; k < tail.size() && tail[k] >= '0' && tail[k] <= '9'; ++k)
    number = static_cast<uint32_t>(number * 10u + static_cast<uint32_t>(tail[k] - '0'));
  return number;
}

}  // namespace quire
