#include "host/attribute_colours.h"

#include <array>
#include <cstddef>

namespace quire {

namespace {

// PC colour 0-7 to curses colour 0-7.
constexpr std::array<short, 8> curses_colour{0, 4, 2, 6, 1, 5, 3, 7};
constexpr short pc_brown = 6;
constexpr short brown_of_256 = 130;  // #AF5F00, nearest to the PC's #AA5500

short dim_colour(int pc, Palette palette) {
  if (palette == Palette::many && pc == pc_brown) return brown_of_256;
  return curses_colour[static_cast<size_t>(pc)];
}

// The monochrome adapter: 0x70 reverse, no foreground and no background invisible,
// the intensity bit bold; underline has no place on a terminal's screen here.
CellLook mono_look(uint8_t attribute) {
  CellLook look;
  int fg = attribute & 0x07;
  int bg = (attribute >> 4) & 0x07;
  look.blink = (attribute & 0x80) != 0;
  look.bold = (attribute & 0x08) != 0;
  look.reverse = fg == 0 && bg == 7;
  look.hidden = fg == 0 && bg == 0;
  return look;
}

}  // namespace

Palette palette_for(int colours, bool monochrome) {
  if (monochrome || colours < 8) return Palette::mono;
  if (colours >= 256) return Palette::many;
  if (colours >= 16) return Palette::sixteen;
  return Palette::eight;
}

CellLook cell_look(uint8_t attribute, Palette palette) {
  if (palette == Palette::mono) return mono_look(attribute);
  CellLook look;
  int fg = attribute & 0x0F;
  look.bg = dim_colour((attribute >> 4) & 0x07, palette);
  look.blink = (attribute & 0x80) != 0;
  if (fg < 8) {
    look.fg = dim_colour(fg, palette);
  } else if (palette == Palette::eight) {
    look.fg = curses_colour[static_cast<size_t>(fg - 8)];
    look.bold = true;
  } else {
    look.fg = static_cast<short>(8 + curses_colour[static_cast<size_t>(fg - 8)]);
  }
  return look;
}

int pc_colour_of(int curses) {
  int dim = curses & 0x07;
  for (int pc = 0; pc < 8; ++pc)
    if (curses_colour[static_cast<size_t>(pc)] == dim) return (curses & 0x08) | pc;
  return 0;
}

int pair_slot(uint8_t attribute, Palette palette) {
  int fg = attribute & 0x0F;
  if (palette == Palette::eight) fg &= 0x07;  // brightness is bold there, not a colour
  return fg * 8 + ((attribute >> 4) & 0x07);
}

}  // namespace quire
