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

// Asked by a port between short slices of any wait for its target (a byte the target
// does not take yet, a command that has not finished), so that the stop key and the
// signals that end quire act within moments, whatever the time-out.
class PortWait {
 public:
  // True: give up waiting. A byte given up on is not sent and reports a time-out.
  virtual bool stop_waiting() = 0;

 protected:
  ~PortWait() = default;
};

class PrinterPorts {
 public:
  // Sends one byte and returns the port's status for it.
  virtual uint8_t send(unsigned port, uint8_t byte, PortWait& wait) = 0;
  // The printout is over: a port's target is closed, so one printout is one job. A
  // command is waited for until it ends; one still running when the wait is given up
  // on is stopped.
  virtual void end_printout(PortWait& wait) = 0;

 protected:
  ~PrinterPorts() = default;
};

}  // namespace quire
