// The terminal's keyboard buffer: bytes read from the terminal, decoded into keystrokes
// and kept until the reader takes them. It holds 15 keys, as the PC's does; while it is
// full, further bytes wait in the terminal. Ctrl+C, Ctrl+Z and Ctrl+L are the terminal's
// own keys, not the reader's: one ends quire, one suspends it, one repaints the screen.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>

#include "terminal/keys.h"

namespace quire {

class TerminalInput {
 public:
  static constexpr size_t capacity = 15;

  // Characters beyond ASCII are typed in `page`, the book's code page.
  explicit TerminalInput(CodePage page) : decoder_(page) {}
  // From the next key on, characters beyond ASCII are typed in `page`.
  void set_page(CodePage page) { decoder_.set_page(page); }

  bool empty() const { return count_ == 0; }
  KeyEvent take();

  // Reads what `fd` has now, no more than the buffer has room for. Throws ConsoleClosed
  // on Ctrl+C and when the terminal is gone (end of file or a read error).
  void read_from(int fd);

  // While set, keys are decoded and thrown away (Ctrl+C and Ctrl+Z still act): nothing
  // the user cannot see may change. A key is dropped or kept as it was when its first
  // byte came: a lone Esc typed behind the notice is dropped though its wait ends after
  // the terminal has grown.
  void set_dropping(bool dropping) { dropping_ = dropping; }
  // Ctrl+Z came since the last call.
  bool take_suspend();
  // Ctrl+L came since the last call: the terminal's screen is to be drawn afresh, as
  // terminal programs do, since something outside may have written over it.
  bool take_repaint();

  // How long to wait for the byte that would continue a sequence begun, -1 when none is.
  int wait_ms() const;
  // When that wait has run out: a lone Esc becomes its key, a cut sequence is dropped.
  void settle();

 private:
  using Clock = std::chrono::steady_clock;
  void push(KeyEvent key);
  void take_key(KeyEvent key, bool dropped);

  std::array<KeyEvent, capacity> keys_{};
  size_t first_ = 0;
  size_t count_ = 0;
  KeyDecoder decoder_;
  Clock::time_point last_byte_{};
  bool dropping_ = false;
  bool pending_dropped_ = false;  // for the key the decoder's pending bytes begin
  bool suspend_ = false;
  bool repaint_ = false;
};

}  // namespace quire
