// The page's console: screen memory that the page draws, keys the page queues (or the
// keys of a #keys= list), and a wait for a key that hands the browser its event loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "keys/key_cursor.h"
#include "keys/key_names.h"
#include "screen/console.h"

namespace quire {

class WebConsole final : public Console {
 public:
  // The user's screen found at start, as the scripted console has it: blanks in 0x07.
  // `page`: the book's code page, in which a key list's characters are typed.
  WebConsole(uint8_t video_mode, CodePage page);

  // Keys typed on the page. A key that finds the queue full is dropped, as the PC's
  // keyboard buffer drops it.
  void queue_key(KeyEvent key);
  // Scripted: these keys and no others; when they run out, the console closes. The list
  // is walked where it lies, so it must outlive the run. Returns the item that names no
  // key, if one does (then no key is typed).
  std::optional<std::string_view> script(std::string_view list);
  // The presses a scripted list types, counted before any is typed.
  KeyCount scripted_presses() const { return presses_; }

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
  // A scripted run hands the browser its turn after this many keys, so that no list,
  // however long its repeats, holds the page.
  static constexpr uint32_t keys_per_turn = 2048;

  bool queue_empty() const { return head_ == tail_; }

  uint8_t video_mode_;
  uint16_t cursor_pos_ = 0;
  uint16_t cursor_shape_ = 0x0607;
  std::array<KeyEvent, queue_size> queue_{};
  size_t head_ = 0, tail_ = 0;
  bool scripted_ = false;
  KeyListText list_;
  CodePage page_;
  KeyCursor keys_{list_, page_, KeyCursor::End::as_written};
  KeyCount presses_ = 0;
  uint32_t since_turn_ = 0;
};

}  // namespace quire
