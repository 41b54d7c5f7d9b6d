// Eight bytes at a time: what the readers of long texts ask of a word of a text's bytes
// before they go through its bytes one by one, for the stretches that need no more.
#pragma once

#include <cstdint>
#include <cstring>

namespace quire::byte_words {

inline constexpr uint64_t ones = 0x0101010101010101u;
inline constexpr uint64_t highs = 0x8080808080808080u;

// The eight bytes at `p`, the first in the lowest byte.
inline uint64_t load(const void* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

inline bool any_high(uint64_t w) { return (w & highs) != 0; }

// Whether a byte of `w` is below `b`, for `b` up to 0x80.
inline bool any_below(uint64_t w, uint8_t b) { return ((w - ones * b) & ~w & highs) != 0; }

inline bool any_equal(uint64_t w, uint8_t b) { return any_below(w ^ (ones * b), 1); }

// The high bit of each byte of `w` that is `b`, and of no other.
inline uint64_t equal_mask(uint64_t w, uint8_t b) {
  const uint64_t x = w ^ (ones * b);
  return ~(((x & ~highs) + ~highs) | x | ~highs);
}

}  // namespace quire::byte_words
