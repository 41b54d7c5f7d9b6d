/*
 * Gathers printed bytes and passes them to the page a bufferful at a time.
 */
#include "web/web_ports.h"

#include "web/web_imports.h"

namespace quire {

uint8_t WebPorts::send(unsigned port, uint8_t byte, PortWait&) {
  if (count_ == bytes_.size()) hand_over();
  bytes_[count_++] = byte;
  return port < 2 ? port_status::lpt_selected : port_status::com_ready;
}

void WebPorts::end_printout(PortWait&) {
  // The last, partly filled buffer must go before the end.
  hand_over();
  quire_printout_ended();
}

void WebPorts::hand_over() {
  if (count_ > 0) quire_printed(bytes_.data(), count_);
  count_ = 0;
}

}  // namespace quire
