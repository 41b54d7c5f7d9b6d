// The PC's sixteen text colours as its colour adapter shows them, in the PC's order
// (1 blue, 4 red, 6 brown): the one table the HTML export, the web page and the
// screenshot script paint with. tools/screenshot.sh reads the numbers from this file,
// one a line, in this order.
#pragma once

#include <array>
#include <cstdint>

namespace quire {

inline constexpr std::array<uint32_t, 16> pc_rgb{
    0x000000,  // 0 black
    0x0000AA,  // 1 blue
    0x00AA00,  // 2 green
    0x00AAAA,  // 3 cyan
    0xAA0000,  // 4 red
    0xAA00AA,  // 5 magenta
    0xAA5500,  // 6 brown
    0xAAAAAA,  // 7 light grey
    0x555555,  // 8 dark grey
    0x5555FF,  // 9 light blue
    0x55FF55,  // 10 light green
    0x55FFFF,  // 11 light cyan
    0xFF5555,  // 12 light red
    0xFF55FF,  // 13 light magenta
    0xFFFF55,  // 14 yellow
    0xFFFFFF,  // 15 white
};

}  // namespace quire
