// How the terminal console shows a cell: PC attributes as curses colours and looks, and
// the stand-ins for CP437 glyphs where the locale cannot show them.
#include <gtest/gtest.h>

#include "host/attribute_colours.h"
#include "terminal/glyphs.h"

namespace quire {
namespace {

// Table-driven checks of two mappings that turn a PC text cell into something a terminal can draw.
// A terminal's colour count picks a palette, the palette and attribute byte give a look, and the
// same pair gives a colour-pair slot. Character bytes go separately through a fallback yielding a
// line-drawing letter and a plain ASCII character. The tests share no state, so they can run in
// any order.
struct LookCase {
  uint8_t attribute;
  Palette palette;
  CellLook look;
};

TEST(CellLook, PcColoursBecomeCursesColours) {
  // PC colours hold blue in bit 0 and red in bit 2; curses numbers them the other way round. So
  // 0x1E splits into background 1, which becomes 4, and foreground 14: its low bits 6 become 3,
  // plus 8 for brightness gives 11. With eight colours the 8 cannot be added, so the row expects 3
  // and bold.
  const LookCase cases[] = {
      {0x07, Palette::sixteen, {7, 0, false, false, false, false}},
      {0x1E, Palette::sixteen, {11, 4, false, false, false, false}},  // yellow on blue
      {0x1E, Palette::eight, {3, 4, true, false, false, false}},      // bright is bold
      {0x4F, Palette::many, {15, 1, false, false, false, false}},     // white on red
      {0x35, Palette::sixteen, {5, 6, false, false, false, false}},   // magenta on cyan
      {0x06, Palette::many, {130, 0, false, false, false, false}},    // brown, not dark yellow
      {0x60, Palette::many, {0, 130, false, false, false, false}},
      {0x06, Palette::sixteen, {3, 0, false, false, false, false}},
      {0x0E, Palette::many, {11, 0, false, false, false, false}},     // yellow stays yellow
      {0x08, Palette::sixteen, {8, 0, false, false, false, false}},   // dark grey
      {0x08, Palette::eight, {0, 0, true, false, false, false}},
      {0x81, Palette::sixteen, {4, 0, false, true, false, false}},    // bit 7 blinks
      {0xF2, Palette::sixteen, {2, 7, false, true, false, false}},    // not a bright background
  };
  for (const LookCase& c : cases) {
    // int{} makes the attribute print as a number; a uint8_t would be streamed as a character.
    SCOPED_TRACE(::testing::Message() << "attribute 0x" << std::hex << int{c.attribute});
    CellLook got = cell_look(c.attribute, c.palette);
    EXPECT_EQ(got.fg, c.look.fg);
    EXPECT_EQ(got.bg, c.look.bg);
    EXPECT_EQ(got.bold, c.look.bold);
    EXPECT_EQ(got.blink, c.look.blink);
    EXPECT_FALSE(got.reverse);
    EXPECT_FALSE(got.hidden);
  }
}

TEST(CellLook, MonochromeAttributes) {
  struct Mono {
    uint8_t attribute;
    bool bold, blink, reverse, hidden;
  };
  // Without colour, only the looks can tell attributes apart: 0x70 is reversed, 0x00 is hidden,
  // and 0xF0 is 0x70 with the blink bit added, so it expects both blink and reverse.
  const Mono cases[] = {
      {0x07, false, false, false, false}, {0x70, false, false, true, false},
      {0x0F, true, false, false, false},  {0x87, false, true, false, false},
      {0x00, false, false, false, true},  {0x01, false, false, false, false},  // no underline
      {0xF0, false, true, true, false},
  };
  for (const Mono& c : cases) {
    SCOPED_TRACE(::testing::Message() << "attribute 0x" << std::hex << int{c.attribute});
    CellLook got = cell_look(c.attribute, Palette::mono);
    EXPECT_EQ(got.bold, c.bold);
    EXPECT_EQ(got.blink, c.blink);
    EXPECT_EQ(got.reverse, c.reverse);
    EXPECT_EQ(got.hidden, c.hidden);
  }
}

TEST(CellLook, PaletteFollowsTheTerminal) {
  // Fewer than eight colours counts as none, and a true second argument forces mono even with 256.
  EXPECT_EQ(palette_for(0, false), Palette::mono);
  EXPECT_EQ(palette_for(2, false), Palette::mono);
  EXPECT_EQ(palette_for(8, false), Palette::eight);
  EXPECT_EQ(palette_for(16, false), Palette::sixteen);
  EXPECT_EQ(palette_for(256, false), Palette::many);
  EXPECT_EQ(palette_for(256, true), Palette::mono);
}

TEST(CellLook, PairSlotsStayInRangeAndShareWhereColoursAgree) {
  // Mono is left out, as its looks carry no colours to pair.
  for (Palette p : {Palette::eight, Palette::sixteen, Palette::many})
    for (int a = 0; a < 256; ++a) {
      int slot = pair_slot(static_cast<uint8_t>(a), p);
      EXPECT_GE(slot, 0);
      EXPECT_LT(slot, pair_slots);
    }
  // Both are 7 on 0 here, since brightness turns into bold; with sixteen colours they are 7 and 15
  // and need separate slots.
  EXPECT_EQ(pair_slot(0x07, Palette::eight), pair_slot(0x0F, Palette::eight));
  EXPECT_EQ(pair_slot(0x17, Palette::sixteen), pair_slot(0x97, Palette::sixteen));  // blink is no colour
  EXPECT_NE(pair_slot(0x07, Palette::sixteen), pair_slot(0x0F, Palette::sixteen));
  // The same two colours swapped must not share a slot.
  EXPECT_NE(pair_slot(0x17, Palette::sixteen), pair_slot(0x71, Palette::sixteen));
}

TEST(GlyphFallback, EveryByteHasAPrintableStandIn) {
  // An int counter can reach 256 and end the loop; a uint8_t would wrap to 0.
  for (int b = 0; b < 256; ++b) {
    char c = glyph_fallback(static_cast<uint8_t>(b), CodePage::cp437).ascii;
    EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "byte 0x" << std::hex << b;
  }
  EXPECT_EQ(glyph_fallback(0x00, CodePage::cp437).ascii, ' ');
  EXPECT_EQ(glyph_fallback('A', CodePage::cp437).ascii, 'A');
  // Zero means the byte has no line-drawing form.
  EXPECT_EQ(glyph_fallback('A', CodePage::cp437).line_drawing, 0);
  EXPECT_EQ(glyph_fallback(0x82, CodePage::cp437).ascii, 'e');  // e acute
}

TEST(GlyphFallback, FrameLinesUseLineDrawing) {
  // Corners, sides and tees of the single and double boxes the frame and dialogs use.
  const std::pair<uint8_t, char> cases[] = {
      {0xC9, 'l'}, {0xCD, 'q'}, {0xBB, 'k'}, {0xBA, 'x'}, {0xC8, 'm'}, {0xBC, 'j'},
      {0xDA, 'l'}, {0xC4, 'q'}, {0xBF, 'k'}, {0xB3, 'x'}, {0xC0, 'm'}, {0xD9, 'j'},
      {0xC3, 't'}, {0xB4, 'u'}, {0xC2, 'w'}, {0xC1, 'v'}, {0xC5, 'n'}, {0xCE, 'n'},
      {0x1E, '-'}, {0x1F, '.'}, {0xDB, '0'},
  };
  for (auto [byte, acs] : cases) {
    EXPECT_EQ(glyph_fallback(byte, CodePage::cp437).line_drawing, acs) << "byte 0x" << std::hex << int{byte};
    // The ASCII form must stay visible too, or a frame would vanish where line drawing is not
    // used.
    EXPECT_NE(glyph_fallback(byte, CodePage::cp437).ascii, ' ');
  }
}

}  // namespace
}  // namespace quire
