#include "dos/dos_console.h"

#include "dos/bios.h"
#include "dos/far_memory.h"

namespace quire::dos {

namespace {

uint8_t current_video_mode() {
  Registers r;
  r.ax = 0x0F00;
  interrupt<0x10>(r);
  return low(r.ax);
}

Registers cursor_of_page_0() {
  Registers r;
  r.ax = 0x0300;
  r.bx = 0;
  interrupt<0x10>(r);
  return r;
}

}  // namespace

DosConsole::DosConsole(KeyCursor* script, uint16_t shown_segment)
    : script_(script),
      segment_(current_video_mode() == mono_video_mode ? mono_video_segment : colour_video_segment),
      shown_(shown_segment) {
  auto& cells = screen().bytes();
  for (uint16_t k = 0; k < screen_bytes; k += 2) {
    const uint16_t cell = far_word(segment_, k);
    cells[k] = low(cell);
    cells[k + 1] = high(cell);
    put_far_word(shown_, k, cell);
  }
}

uint8_t DosConsole::video_mode() { return current_video_mode(); }

uint16_t DosConsole::cursor_pos() { return cursor_of_page_0().dx; }

uint16_t DosConsole::cursor_shape() { return cursor_of_page_0().cx; }

void DosConsole::set_cursor_shape(uint16_t shape) {
  Registers r;
  r.ax = 0x0100;
  r.cx = shape;
  interrupt<0x10>(r);
}

void DosConsole::set_cursor_pos(uint16_t pos) {
  Registers r;
  r.ax = 0x0200;
  r.bx = 0;
  r.dx = pos;
  interrupt<0x10>(r);
}

// The BIOS teletype rings the bell, but one that finds the cursor past the last column
// or row moves it, and may scroll the whole screen up first: it rings with the cursor in
// the top left corner, and the cursor goes back where it was.
void DosConsole::bell() {
  present();
  const uint16_t pos = cursor_pos();
  set_cursor_pos(0);
  Registers r;
  r.ax = 0x0E07;
  r.bx = 0;
  interrupt<0x10>(r);
  set_cursor_pos(pos);
}

bool DosConsole::key_waiting() {
  present();
  if (closed()) return false;
  if (script_) return script_->any_left();
  Registers r;
  r.ax = 0x0100;
  interrupt<0x16>(r);
  return !r.zero;
}

KeyEvent DosConsole::read_key() {
  present();
  if (script_) {
    if (script_->any_left()) return script_->take();
    close({ConsoleClosed::Reason::keys_exhausted});
    return {};
  }
  Registers r;
  r.ax = 0x0000;
  interrupt<0x16>(r);
  return {high(r.ax), low(r.ax)};
}

// A scripted run idles only while no key waits: once its keys have run out, none comes.
void DosConsole::idle() {
  if (script_ && !script_->any_left()) {
    close({ConsoleClosed::Reason::keys_exhausted});
    return;
  }
  Registers r;
  interrupt<0x28>(r);
}

// Compared with the copy in ordinary memory, not with video memory, which is slow to
// read on the PC's display adapters: the printout presents before every byte it sends.
void DosConsole::present() {
  const auto& cells = screen().bytes();
  for (uint16_t k = first_difference(cells.data(), shown_, 0, screen_bytes); k < screen_bytes;
       k = first_difference(cells.data(), shown_, static_cast<uint16_t>(k + 2), screen_bytes)) {
    const uint16_t cell = word(cells[k + 1], cells[k]);
    put_far_word(shown_, k, cell);
    put_far_word(segment_, k, cell);
  }
}

}  // namespace quire::dos
