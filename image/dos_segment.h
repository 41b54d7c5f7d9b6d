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
// What the reader's deepest call needs, with a margin of some 2 KB for the interrupt
// handlers that run on it: the screen memory, the save area and the run's context lie
// on the stack, and a search draws each line into a few scratch rows (the DOSBox tests
// measure each run's use; about 12,700 bytes at most).
inline constexpr size_t dos_stack_bytes = 0x3A00;

// Beyond the segment, the DOS program keeps a copy of what the text screen shows.
inline constexpr size_t dos_shown_screen_bytes = 4000;

// The largest image a DOS program can hold.
inline constexpr size_t dos_image_limit = dos_segment_bytes - dos_prefix_bytes - dos_stack_bytes;

}  // namespace quire
