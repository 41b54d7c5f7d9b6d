// Bytes outside the program's own segment: the text screen and the environment. They are
// reached through FS, which nothing else in the program uses; C++ has no named address
// spaces, so a few instructions do it.
#pragma once

#include <cstdint>

namespace quire::dos {

inline uint8_t far_byte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

inline uint16_t far_word(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %w0"
               : "=r"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

inline void put_far_word(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%k2)"
               :
               : "r"(segment), "r"(value), "r"(static_cast<uint32_t>(offset))
               : "memory");
}

// Bytes between the own segment and another, at the processor's own speed.
inline void copy_to_far(uint16_t segment, uint16_t offset, const uint8_t* from, uint16_t count) {
  uint32_t si = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(from)), di = offset, cx = count;
  asm volatile("pushw %%es\n\tmovw %w[segment], %%es\n\trep movsb\n\tpopw %%es"
               : "+S"(si), "+D"(di), "+c"(cx)
               : [segment] "r"(segment)
               : "memory");
}

inline void copy_from_far(uint8_t* to, uint16_t segment, uint16_t offset, uint16_t count) {
  uint32_t si = offset, di = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(to)), cx = count;
  asm volatile("movw %w[segment], %%fs\n\trep movsb %%fs:(%%si), %%es:(%%di)"
               : "+S"(si), "+D"(di), "+c"(cx)
               : [segment] "r"(segment)
               : "memory");
}

// The offset of the first word at or after `from` where `near` (in the own segment) and
// the bytes at `segment` differ, or `end` when none does; a string compare does it at
// the processor's own speed.
inline uint16_t first_difference(const uint8_t* near, uint16_t segment, uint16_t from, uint16_t end) {
  if (from >= end) return end;
  uint32_t si = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(near) + from), di = from,
           cx = static_cast<uint32_t>(end - from) / 2;
  bool same;
  asm volatile("pushw %%es\n\tmovw %w[segment], %%es\n\trepe cmpsw\n\tpopw %%es"
               : "+S"(si), "+D"(di), "+c"(cx), "=@ccz"(same)
               : [segment] "r"(segment)
               : "memory");
  return same ? end : static_cast<uint16_t>(di - 2);
}

// A near pointer into the program's own segment: its offset there.
inline uint16_t near_offset(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

// The program's own segment (CS = DS = SS = the program segment prefix's).
inline uint16_t own_segment() {
  uint16_t ds;
  asm volatile("movw %%ds, %w0" : "=r"(ds));
  return ds;
}

}  // namespace quire::dos
