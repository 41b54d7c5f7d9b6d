// A book as a DOS program: the image behind an executable's header, with the DOS reader
// behind it when the image carries the reader's stub.
#pragma once

#include <cstdint>
#include <span>

#include "bind/bytes.h"

namespace quire {

// The DOS executable: a 64-byte header without relocations in front of the load module,
// whose entry is image offset 0. An image whose code region is the DOS reader's stub is
// followed by the reader's constants and code, from its next paragraph on, and starts on
// the stub's stack; its minimum allocation covers the reader's code segment. Any other
// image gets the whole of its 64 KiB segment, its stack at the top, and a screen's copy
// behind it.
Bytes dos_executable(std::span<const uint8_t> image);

}  // namespace quire
