// Where a book runs as a DOS program. The program's own 64 KiB segment holds the
// program segment prefix, then the image (jump, configuration block, the DOS reader's
// start-up stub, the text data), then the reader's constants, then the stack, which grows
// down from the segment's top: only what the compiled code reaches through DS. Above
// that segment lie the save area, a copy of what the text screen shows, and the reader's
// code in a segment of its own, which the stub moved there from behind the image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quire {

inline constexpr size_t dos_segment_bytes = 0x10000;
inline constexpr size_t dos_prefix_bytes = 0x100;  // the image starts here
inline constexpr size_t dos_stack_top = 0xFFFE;
// What the reader's deepest call needs, with a stated margin for the interrupt handlers
// (BIOS, DOS and resident programs) that run on it: the screen memory, the run's context
// and a search's few scratch rows lie on the stack. The DOSBox tests measure each run's
// use and hold it to this reserve less the margin. The DOS reader's link places its
// constants right below it (dos/dos_reader.cmake reads this line).
inline constexpr size_t dos_stack_margin = 2048;
inline constexpr size_t dos_stack_bytes = 0x2C00;

// Paragraphs above the program's own segment: the save area (the user's screen while the
// reader runs; the configuration block's save_segment says so), then the copy of what
// the text screen shows.
inline constexpr uint16_t dos_save_distance = 0x1000;
inline constexpr uint16_t dos_shown_distance = 0x10FA;  // 4,000 bytes further
inline constexpr size_t dos_shown_screen_bytes = 4000;

}  // namespace quire
