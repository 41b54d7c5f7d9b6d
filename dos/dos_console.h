// The console on the PC's BIOS: the text screen of the current video mode (segment
// B000 in mode 7, monochrome; B800 otherwise), the cursor of page 0, the bell, the
// keyboard (or the keys of a scripted run) and DOS's idle call.
//
// The reader draws into the console's screen memory; present() copies the cells that
// differ from what the text screen shows (a copy of it kept in the 4,000 bytes at
// `shown_segment`, outside the program's own segment), and it runs before every look at
// the keyboard, so the screen is up to date whenever the reader waits.
#pragma once

#include <cstdint>

#include "keys/key_cursor.h"
#include "screen/console.h"

namespace quire::dos {

class DosConsole final : public Console {
 public:
  // Keys from `script` when given, else from the keyboard. The screen memory starts as
  // the text screen shows it.
  DosConsole(KeyCursor* script, uint16_t shown_segment);

  uint8_t video_mode() override;
  uint16_t cursor_pos() override;
  uint16_t cursor_shape() override;
  void set_cursor_shape(uint16_t shape) override;
  void set_cursor_pos(uint16_t pos) override;
  void bell() override;
  bool key_waiting() override;
  bool keys_come_while_working() const override { return script_ == nullptr; }
  KeyEvent read_key() override;
  void idle() override;
  void present() override;

  uint16_t video_segment() const { return segment_; }

 private:
  KeyCursor* script_;
  uint16_t segment_;
  uint16_t shown_;
};

}  // namespace quire::dos
