// What the page's JavaScript gives the module: the screen shown, the bell, the printed
// bytes, and the one wait that returns to the browser until a key comes.
#pragma once

#include <cstddef>
#include <cstdint>

#define QUIRE_IMPORT(name) __attribute__((import_module("quire"), import_name(#name)))

extern "C" {
// The 4,000 bytes of the screen, the cursor's position and shape: draw them.
QUIRE_IMPORT(present) void quire_present(const uint8_t* cells, uint32_t cursor_pos, uint32_t cursor_shape);
QUIRE_IMPORT(bell) void quire_bell();
// Printed bytes, in order; the printout goes on until printout_ended.
QUIRE_IMPORT(printed) void quire_printed(const uint8_t* bytes, size_t count);
QUIRE_IMPORT(printout_ended) void quire_printout_ended();
// Returns when a key may be waiting. The page pauses the module here (its stack is
// unwound and rewound), so the browser keeps running while the reader waits.
QUIRE_IMPORT(wait_for_key) void quire_wait_for_key();
}
