// LPT1, LPT2, COM1 and COM2 on this machine: each port writes to a target, a device,
// a file appended to, or |COMMAND whose standard input receives the printout.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "print/printer_ports.h"

namespace quire {

class TargetPorts : public PrinterPorts {
 public:
  TargetPorts(std::array<std::string, 4> targets, double timeout_seconds);
  ~TargetPorts() override;

  uint8_t send(unsigned port, uint8_t byte) override;
  void end_printout() override;

 private:
  struct Open;
  std::array<std::string, 4> targets_;
  double timeout_seconds_;
  std::unique_ptr<Open> open_;
};

}  // namespace quire
