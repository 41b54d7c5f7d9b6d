// Stored lines drawn at random from the bytes that matter most to the line encoding:
// blanks, run bytes, counts, codes and their neighbours. The same seed gives the same
// lines, so a failure can be read again.
#pragma once

#include <cstdint>
#include <string>

#include "bind/bytes.h"

namespace quire::testing {

class RandomLines {
 public:
  explicit RandomLines(uint32_t seed = 12345) : seed_(seed) {}

  // A line of 0 to `longest` bytes, without its NUL.
  Bytes next(unsigned longest = 11) {
    Bytes line;
    for (unsigned k = draw() % (longest + 1); k > 0; --k)
      line.push_back(static_cast<uint8_t>(alphabet[draw() % alphabet.size()]));
    return line;
  }

 private:
  inline static const std::string alphabet =
      std::string("  #[]~@ax4B1\xE0\xE1\xE2\xE3\xE7\xE8\xE9\x30\x31\x38\x01\x09\xFF");
  uint32_t draw() { return seed_ = seed_ * 1103515245u + 12345u, seed_ >> 16; }
  uint32_t seed_;
};

}  // namespace quire::testing
