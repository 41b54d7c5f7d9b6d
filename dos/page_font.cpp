#include "dos/page_font.h"

#include <cstdint>

#include "dos/bios.h"
#include "image/dos_segment.h"

// Filled in by quire-bind: the image offset of the page's glyphs of 0x80-0xFF, or 0.
extern "C" const uint16_t dos_page_font;

namespace quire::dos {

namespace {

// The VGA's display combination service answers (AL 1Ah) only on a VGA, whose text
// mode loads fonts of 16 rows.
bool adapter_loads_fonts() {
  Registers r;
  r.ax = 0x1A00;
  interrupt<0x10>(r);
  return low(r.ax) == 0x1A && (low(r.bx) == 0x07 || low(r.bx) == 0x08);
}

struct Cursor {
  uint16_t shape, pos;
};

Cursor cursor_now() {
  Registers r;
  r.ax = 0x0300;
  interrupt<0x10>(r);
  return {r.cx, r.dx};
}

void put_cursor(Cursor c) {
  Registers r;
  r.ax = 0x0100;
  r.cx = c.shape;
  interrupt<0x10>(r);
  r = {};
  r.ax = 0x0200;
  r.dx = c.pos;
  interrupt<0x10>(r);
}

// The user font service takes the glyphs at ES:BP: 128 of 16 rows each from 0x80, into
// block 0, the one text mode shows.
void load_glyphs(uint16_t at) {
  uint16_t ax = 0x1110, bx = 0x1000, cx = 128, dx = 0x80;
  asm volatile(
      "pushl %%ebp\n\tpushw %%ds\n\tpushw %%es\n\tpushw %%ds\n\tpopw %%es\n\tmovw %%si, %%bp\n\t"
      "int $0x10\n\tpopw %%es\n\tpopw %%ds\n\tpopl %%ebp"
      : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(at)
      :
      : "memory", "edi", "cc");
}

}  // namespace

void load_page_font() {
  if (dos_page_font == 0 || !adapter_loads_fonts()) return;
  const Cursor was = cursor_now();
  load_glyphs(static_cast<uint16_t>(dos_prefix_bytes + dos_page_font));
  put_cursor(was);
}

// Asked again rather than remembered: the DOS reader keeps no writable data of its own.
void give_font_back() {
  if (dos_page_font == 0 || !adapter_loads_fonts()) return;
  const Cursor was = cursor_now();
  Registers r;
  r.ax = 0x1114;  // the adapter's own 8x16 font, from its ROM
  interrupt<0x10>(r);
  put_cursor(was);
}

}  // namespace quire::dos
