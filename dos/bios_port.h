// Which BIOS service prints for each of the reader's ports (printer_port 0 LPT1, 1 LPT2,
// 2 COM1, 3 COM2), and which of that service's ports it is, the number that goes in DX:
// LPT1 and LPT2 are the printer service's (int 17h) ports 0 and 1, COM1 and COM2 the
// serial service's (int 14h) ports 0 and 1. Plain numbers, so the host's tests check them.
#pragma once

#include <cstdint>

namespace quire::dos {

inline constexpr uint8_t printer_service = 0x17;
inline constexpr uint8_t serial_service = 0x14;

struct BiosPort {
  uint8_t service;
  uint16_t number;  // DX
  uint8_t send;     // AH: the service's call that sends one byte
};

constexpr BiosPort bios_port(unsigned port) {
  return port >= 2 ? BiosPort{serial_service, static_cast<uint16_t>(port - 2), 0x01}
                   : BiosPort{printer_service, static_cast<uint16_t>(port), 0x00};
}

}  // namespace quire::dos
