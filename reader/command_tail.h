// The chapter number on the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quire {

// The first run of digits in the tail, read modulo 2^16. A byte below 0x20 ends the
// scan; every other non-digit before the number is passed over.
std::optional<uint16_t> scan_command_tail(std::string_view tail);

// The same number read modulo 2^32: a book of several volumes numbers its chapters
// through them all, past what 16 bits hold.
std::optional<uint32_t> scan_command_tail_wide(std::string_view tail);

}  // namespace quire
