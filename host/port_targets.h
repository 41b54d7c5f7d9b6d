// LPT1, LPT2, COM1 and COM2 on this machine: each port writes to a target, a device,
// a file appended to, or |COMMAND whose standard input receives the printout.
#pragma once

#include <sys/types.h>

#include <array>
#include <string>
#include <vector>

#include "print/printer_ports.h"

namespace quire {

class TargetPorts final : public PrinterPorts {
 public:
  TargetPorts(std::array<std::string, 4> targets, double timeout_seconds);
  ~TargetPorts();
  TargetPorts(const TargetPorts&) = delete;
  TargetPorts& operator=(const TargetPorts&) = delete;

  // Opens the port's target at the printout's first byte, then writes the byte
  // unbuffered and reports what happened as the port's status bits.
  uint8_t send(unsigned port, uint8_t byte, PortWait& wait) override;
  // Closes every open target and waits for a command to finish with its input; a
  // command still running when the wait is given up on gets SIGTERM, then SIGKILL.
  void end_printout(PortWait& wait) override;

  // One line for each port that failed during the run: the port, its target and why
  // ("LPT1: /dev/lp0: no such device; choose another with --lpt1"), for quire to say
  // once the screen is the user's again.
  std::vector<std::string> failures() const;

 private:
  // Why a byte did not go out, so each port can report it in its own status bits.
  enum class Outcome { sent, io_error, time_out };

  struct Target {
    std::string name;  // as given: a path or |COMMAND
    int fd = -1;
    pid_t command = -1;
    bool first_byte = true;  // of the command's printout
    std::string failure;     // the first of the run, for failures()
  };

  Outcome open_target(Target& t, PortWait& wait);
  Outcome write_byte(Target& t, uint8_t byte, PortWait& wait);
  Outcome first_byte_taken(Target& t, PortWait& wait);
  bool command_failed(Target& t);
  Outcome failed(Target& t, Outcome outcome, const std::string& why);
  Outcome timed_out(Target& t);
  void close_target(Target& t, PortWait& wait);
  int timeout_ms() const;

  std::array<Target, 4> targets_;
  double timeout_seconds_;
};

}  // namespace quire
