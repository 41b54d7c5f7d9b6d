/*
 * Passes a printed byte to the BIOS or, in a scripted run, answers with a fixed status. Bytes for
 * `ok` ports share one buffer, written out when full and by end_printout(), which must therefore
 * follow the last send().
 */
#include "dos/dos_ports.h"

#include "dos/bios.h"
#include "dos/bios_port.h"

namespace quire::dos {

namespace {

bool is_serial(unsigned port) { return port >= 2; }

uint8_t bios_send(unsigned port, uint8_t byte) {
  const BiosPort bios = bios_port(port);
  Registers r;
  r.ax = word(bios.send, byte);
  r.dx = bios.number;
  if (bios.service == serial_service)
    interrupt<serial_service>(r);
  else
    interrupt<printer_service>(r);
  return high(r.ax);
}

}  // namespace

uint8_t DosPorts::send(unsigned port, uint8_t byte, PortWait&) {
  if (port > 3) return port_status::lpt_io_error;
  switch (modes_[port]) {
    case PortMode::bios:
      return bios_send(port, byte);
    case PortMode::fail:
      return is_serial(port) ? port_status::com_failed : port_status::lpt_io_error;
    case PortMode::ok:
      break;
  }
  // With 128 bytes held, the next one writes them out first, so the index stays in range.
  if (held_ == sizeof buffer_) flush();
  buffer_[held_++] = byte;
  return is_serial(port) ? port_status::com_ready : port_status::lpt_selected;
}

void DosPorts::end_printout(PortWait&) { flush(); }

void DosPorts::flush() {
  // The write stands before && so that later bytes still go out after a failure.
  if (printed_ && held_ > 0) whole_ = printed_->write(buffer_, held_) && whole_;
  held_ = 0;
}

}  // namespace quire::dos
