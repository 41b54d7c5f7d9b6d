// The terminal renderer on random screen sequences, read back by libvterm: the input
// chooses the terminal, the glyphs, the size and what changes between updates. A screen
// the emulator shows differently from the screen memory ends the run as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/render_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fault = quire::testing::check_render_sequence(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "renderer fault: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
