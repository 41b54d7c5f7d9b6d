// The DOS environment: NAME=value strings in the segment that the program segment
// prefix names at 0x2C, ended by an empty string.
#pragma once

#include <cstdint>
#include <string_view>

namespace quire::dos {

struct FarText {
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint16_t length = 0;
  bool found = false;
};

class Environment {
 public:
  Environment();
  // The value of NAME (names as DOS keeps them: upper case).
  FarText find(std::string_view name) const;
  // The value copied into `out` with a NUL, or false when it is missing or too long.
  bool copy(std::string_view name, char* out, uint16_t size) const;

 private:
  uint16_t segment_;
};

}  // namespace quire::dos
