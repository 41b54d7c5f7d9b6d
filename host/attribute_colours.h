// PC text attributes as terminal colours: foreground 0-15, background 0-7, bit 7 blink.
// The PC numbers its colours blue first (1 blue, 4 red), curses red first (1 red,
// 4 blue); brown (6) is its own colour on the PC and dark yellow on most terminals.
#pragma once

#include <cstdint>

namespace quire {

// What the terminal offers. `mono` is the monochrome screen (video mode 7).
enum class Palette { mono, eight, sixteen, many };

Palette palette_for(int colours, bool monochrome);

struct CellLook {
  short fg = 7;  // curses colour numbers
  short bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool hidden = false;  // draw a blank: the monochrome screen's invisible attributes
};

CellLook cell_look(uint8_t attribute, Palette palette);

// The PC colour (0-15) that curses colour 0-15 stands for.
int pc_colour_of(int curses_colour);

// The colour pairs an attribute can need, numbered 0 to pair_slots - 1; two attributes
// with the same slot look the same.
inline constexpr int pair_slots = 128;
int pair_slot(uint8_t attribute, Palette palette);

}  // namespace quire
