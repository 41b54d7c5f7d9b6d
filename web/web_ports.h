// The page's printer: every port takes every byte at once, and the bytes go to the page,
// which offers the printout when it ends. A browser has no printer that can fail.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "print/printer_ports.h"

namespace quire {

class WebPorts final : public PrinterPorts {
 public:
  uint8_t send(unsigned port, uint8_t byte, PortWait& wait) override;
  void end_printout(PortWait& wait) override;

 private:
  void hand_over();

  std::array<uint8_t, 4096> bytes_{};  // handed to the page when full and at the end
  size_t count_ = 0;
};

}  // namespace quire
