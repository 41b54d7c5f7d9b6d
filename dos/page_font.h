// A book in another code page than 437 shows in its own glyphs: the DOS program loads the
// page's font into the adapter at start (the BIOS's user font, for 0x80-0xFF; the glyphs
// below are every page's) and gives the adapter its own font back on leaving, as it gives
// back the screen. An adapter without the VGA's loadable fonts shows the bytes as they are.
#pragma once

namespace quire::dos {

// Both keep the cursor where and as it was: the BIOS resets it with the font.
void load_page_font();
void give_font_back();

}  // namespace quire::dos
