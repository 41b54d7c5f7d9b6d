// The printer and serial services the printout sends its bytes through. Port 0 and 1
// are LPT1 and LPT2, 2 and 3 are COM1 and COM2.
#pragma once

#include <cstdint>

namespace quire {

namespace port_status {
// LPT: the printer service's status byte. Only these two bits mean a failure.
inline constexpr uint8_t lpt_time_out = 0x01;
inline constexpr uint8_t lpt_io_error = 0x08;
inline constexpr uint8_t lpt_selected = 0x10;  // what a healthy printer reports
// COM: the serial service's line status; bit 7 set means the byte was not sent.
inline constexpr uint8_t com_failed = 0x80;
inline constexpr uint8_t com_ready = 0x60;  // transmitter empty, holding register empty
}  // namespace port_status

class PrinterPorts {
 public:
  virtual ~PrinterPorts() = default;
  // Sends one byte and returns the port's status for it.
  virtual uint8_t send(unsigned port, uint8_t byte) = 0;
  // The printout is over: a port's target is closed, so one printout is one job.
  virtual void end_printout() = 0;
};

}  // namespace quire
