// The DOS program prints through the BIOS port the printout dialog names: a swapped
// number would send LPT2's printout to LPT1, or COM1's to COM2.
#include <gtest/gtest.h>

#include "dos/bios_port.h"

namespace quire::dos {
namespace {

TEST(DosBiosPort, EachPortIsItsServicesOwn) {
  const struct {
    unsigned port;  // as printer_port holds it
    const char* name;
    uint8_t service;
    uint16_t dx;
    uint8_t ah;
  } ports[] = {
      {0, "LPT1", 0x17, 0, 0x00},
      {1, "LPT2", 0x17, 1, 0x00},
      {2, "COM1", 0x14, 0, 0x01},
      {3, "COM2", 0x14, 1, 0x01},
  };
  for (const auto& p : ports) {
    const BiosPort bios = bios_port(p.port);
    EXPECT_EQ(bios.service, p.service) << p.name;
    EXPECT_EQ(bios.number, p.dx) << p.name;
    EXPECT_EQ(bios.send, p.ah) << p.name;
  }
}

}  // namespace
}  // namespace quire::dos
