// The BIOS and DOS services as software interrupts: registers in, registers out. The
// interrupt number is part of the instruction, so each is its own instantiation.
#pragma once

#include <cstdint>

namespace quire::dos {

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  bool carry = false;  // DOS reports failure here
  bool zero = false;   // the keyboard's check reports no key here
};

inline constexpr uint8_t high(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
inline constexpr uint8_t low(uint16_t w) { return static_cast<uint8_t>(w); }
inline constexpr uint16_t word(uint8_t hi, uint8_t lo) { return static_cast<uint16_t>(hi << 8 | lo); }

// Some BIOSes change BP and SI or DI in their video and disk services, and a resident
// program hooked on the idle call may leave a segment register changed: all are kept,
// since the compiler's code takes ES to be DS.
template <uint8_t N>
inline void interrupt(Registers& r) {
  asm volatile("pushl %%ebp\n\tpushw %%ds\n\tpushw %%es\n\tint %[n]\n\tpopw %%es\n\tpopw %%ds\n\tpopl %%ebp"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(r.carry), "=@ccz"(r.zero)
               : [n] "i"(N)
               : "memory", "esi", "edi");
}


}  // namespace quire::dos
