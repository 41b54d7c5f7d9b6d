// LPT1, LPT2, COM1 and COM2 through the BIOS printer service (int 17h) and serial
// service (int 14h). In a scripted run each port may instead be `ok`, taking every byte
// (the bytes of all such ports go, in order, to one file), or `fail`, reporting an I/O
// error for every byte.
#pragma once

#include <cstdint>

#include "dos/dos_file.h"
#include "print/printer_ports.h"

namespace quire::dos {

enum class PortMode : uint8_t { bios, ok, fail };

class DosPorts final : public PrinterPorts {
 public:
  DosPorts(const PortMode (&modes)[4], DosFile* printed) : printed_(printed) {
    for (int k = 0; k < 4; ++k) modes_[k] = modes[k];
  }
  uint8_t send(unsigned port, uint8_t byte, PortWait& wait) override;
  void end_printout(PortWait& wait) override;
  // Every byte the `ok` ports took went out to the file whole.
  bool printed_whole() const { return whole_; }

 private:
  void flush();

  PortMode modes_[4];
  DosFile* printed_;
  uint8_t buffer_[128];
  uint16_t held_ = 0;
  bool whole_ = true;
};

}  // namespace quire::dos
