// The page's console: screen memory that the page draws, keys the page queues (or the
// keys of a #keys= list), and a wait for a key that hands the browser its event loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "keys/key_names.h"
#include "screen/console.h"

namespace quire {

class WebConsole final : public Console {
 public:
  // The user's screen found at start, as the scripted console has it: blanks in 0x07.
  explicit WebConsole(uint8_t video_mode);

  // Keys typed on the page. A key that finds the queue full is dropped, as the PC's
  // keyboard buffer drops it.
  void queue_key(KeyEvent key);
  // Scripted: these keys and no others; when they run out, the console closes. Returns
  // the item that names no key, if one does (then no key is typed).
  std::optional<std::string_view> script(std::string_view list);

  uint8_t video_mode() override { return video_mode_; }
  uint16_t cursor_pos() override { return cursor_pos_; }
  uint16_t cursor_shape() override { return cursor_shape_; }
  void set_cursor_shape(uint16_t shape) override { cursor_shape_ = shape; }
  void set_cursor_pos(uint16_t pos) override { cursor_pos_ = pos; }
  void bell() override;
  bool key_waiting() override;
  bool keys_come_while_working() const override { return !scripted_; }
  KeyEvent read_key() override;
  void idle() override;
  void present() override;

  bool scripted() const { return scripted_; }

 private:
  static constexpr size_t queue_size = 64;
  static constexpr size_t script_runs = 32768;  // a list of 64 KiB holds no more

  bool queue_empty() const { return head_ == tail_; }

  uint8_t video_mode_;
  uint16_t cursor_pos_ = 0;
  uint16_t cursor_shape_ = 0x0607;
  std::array<KeyEvent, queue_size> queue_{};
  size_t head_ = 0, tail_ = 0;
  bool scripted_ = false;
  // A key and its presses still to come; runs of one key typed one after another are
  // joined, so their count may pass what one item can say.
  struct ScriptRun {
    KeyEvent key;
    uint64_t count;
  };
  std::array<ScriptRun, script_runs> runs_{};
  size_t run_count_ = 0, next_run_ = 0;
  uint64_t taken_ = 0;
};

}  // namespace quire
