// The chapter number on the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quire {

// The first run of digits in the tail, read modulo 2^16. A byte below 0x20 ends the
// scan; every other non-digit before the number is passed over.
std::optional<uint16_t> scan_command_tail(std::string_view tail);

}  // namespace quire
