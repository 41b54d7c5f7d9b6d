// The one 64 KiB segment a book runs in as a DOS program: the program segment prefix,
// then the image (jump, configuration block, the DOS reader's code, the text data), then
// free memory, then the stack, which grows down from the segment's top. quire-bind
// keeps a book below what the stack needs; the DOS program lends what is left between
// them to a scripted run's key list.
#pragma once

#include <cstddef>

namespace quire {

inline constexpr size_t dos_segment_bytes = 0x10000;
inline constexpr size_t dos_prefix_bytes = 0x100;  // the image starts here
inline constexpr size_t dos_stack_top = 0xFFFE;
// What the reader's deepest call needs, with a margin: the screen memory, the save area
// and the run's context lie on the stack (tests/bench/dos_size.sh measures the use).
inline constexpr size_t dos_stack_bytes = 0x3000;

// The largest image a DOS program can hold.
inline constexpr size_t dos_image_limit = dos_segment_bytes - dos_prefix_bytes - dos_stack_bytes;

}  // namespace quire
