// A console with no terminal: screen memory only, keys from a list. The keys not yet
// read are the keys waiting in the keyboard buffer; when they run out and the reader
// waits for one more, the console closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/key_script.h"
#include "screen/console.h"

namespace quire {

class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(KeyScript keys, uint8_t video_mode = colour_video_mode);
  explicit ScriptedConsole(const std::vector<KeyEvent>& keys, uint8_t video_mode = colour_video_mode)
      : ScriptedConsole(KeyScript(keys), video_mode) {}

  // The user's screen found at start: every cell a blank in 0x07 unless given.
  void set_user_screen(const ScreenMemory::Bytes& cells, uint16_t cursor_pos, uint16_t cursor_shape);

  uint8_t video_mode() override { return video_mode_; }
  uint16_t cursor_pos() override { return cursor_pos_; }
  uint16_t cursor_shape() override { return cursor_shape_; }
  void set_cursor_shape(uint16_t shape) override { cursor_shape_ = shape; }
  void set_cursor_pos(uint16_t pos) override { cursor_pos_ = pos; }
  bool keys_come_while_working() const override { return false; }
  void bell() override { ++bells_; }
  bool key_waiting() override { return !keys_.empty(); }
  KeyEvent read_key() override;
  void idle() override;
  void present() override {}

  size_t bells() const { return bells_; }
  KeyCount keys_left() const { return keys_.keys_left(); }
  void add_keys(const std::vector<KeyEvent>& keys) { keys_.add(KeyScript(keys)); }

 private:
  KeyScript keys_;
  uint8_t video_mode_;
  uint16_t cursor_pos_ = 0;
  uint16_t cursor_shape_ = 0x0607;
  size_t bells_ = 0;
};

}  // namespace quire
