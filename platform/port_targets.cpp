#include "platform/port_targets.h"

namespace quire {

struct TargetPorts::Open {};

TargetPorts::TargetPorts(std::array<std::string, 4> targets, double timeout_seconds)
    : targets_(std::move(targets)), timeout_seconds_(timeout_seconds) {}
TargetPorts::~TargetPorts() = default;

uint8_t TargetPorts::send(unsigned port, uint8_t byte) {
  (void)byte;
  return port < 2 ? port_status::lpt_io_error : port_status::com_failed;
}

void TargetPorts::end_printout() {}

}  // namespace quire
