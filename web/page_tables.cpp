// Writes the page's tables as JavaScript at build time, from the tables the terminal
// console draws with: each screen byte's CP437 glyph, and each attribute's look in
// colour and in monochrome, so the page and the terminal show a cell alike.
#include <cstdio>

#include "host/attribute_colours.h"
#include "screen/cp437.h"
#include "screen/pc_colours.h"

namespace {

// A curses colour 0-15 as the PC shows it.
unsigned rgb_of(int curses) { return quire::pc_rgb[static_cast<size_t>(quire::pc_colour_of(curses & 15))]; }

// Flags beside the colours: 1 the text blinks, 2 only the background shows.
void write_looks(const char* name, quire::Palette palette) {
  std::printf("const %s = [\n", name);
  for (int attr = 0; attr < 256; ++attr) {
    quire::CellLook look = quire::cell_look(static_cast<uint8_t>(attr), palette);
    int fg = look.fg, bg = look.bg;
    if (palette == quire::Palette::mono) {
      fg = look.bold ? 15 : 7;
      bg = 0;
    }
    if (look.reverse) {
      int was = fg;
      fg = bg;
      bg = was & 7;
    }
    int flags = (look.blink ? 1 : 0) | (look.hidden ? 2 : 0);
    std::printf("  ['#%06X', '#%06X', %d],%s", rgb_of(fg), rgb_of(bg), flags,
                attr % 4 == 3 ? "\n" : "");
  }
  std::printf("];\n");
}

}  // namespace

int main() {
  std::printf("// Made at build time by page_tables from the terminal console's tables.\n");
  std::printf("const QUIRE_GLYPHS = [");
  for (int b = 0; b < 256; ++b)
    std::printf("%s0x%04X,", b % 16 == 0 ? "\n  " : " ", static_cast<unsigned>(quire::cp437_glyph(static_cast<uint8_t>(b))));
  std::printf("\n].map((c) => String.fromCodePoint(c));\n");
  write_looks("QUIRE_COLOUR_LOOKS", quire::Palette::sixteen);
  write_looks("QUIRE_MONO_LOOKS", quire::Palette::mono);
  return 0;
}
