/*
 * Turns the terminal's bytes into keystrokes and holds them in a ring. read_from feeds the
 * decoder, and take_key sorts each finished key: act on it, drop it or push it. A caller waits up
 * to wait_ms for more bytes, then calls settle, and checks empty before take, which does not check
 * itself.
 */
#include "terminal/input.h"

#include <unistd.h>

#include <cerrno>

namespace quire {

KeyEvent TerminalInput::take() {
  KeyEvent key = keys_[first_];
  first_ = (first_ + 1) % capacity;
  --count_;
  return key;
}

namespace {
constexpr KeyEvent ctrl_c{0x2E, 0x03};
constexpr KeyEvent ctrl_z{0x2C, 0x1A};
constexpr KeyEvent ctrl_l{0x26, 0x0C};
}  // namespace

void TerminalInput::push(KeyEvent key) {
  // With first_ at 13 and 4 keys held, the next goes to place 17 % 15 = 2. The callers see to it
  // that there is room.
  keys_[(first_ + count_) % capacity] = key;
  ++count_;
}

// A byte completes at most one key, so reading no more bytes than there are free places
// never loses one.
void TerminalInput::read_from(int fd) {
  size_t room = capacity - count_;
  if (room == 0) return;
  uint8_t buf[capacity];
  ssize_t n = read(fd, buf, room);
  // An interrupted read or one with nothing to give is no failure; end of file is.
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) throw ConsoleClosed{ConsoleClosed::Reason::terminal_gone};
  last_byte_ = Clock::now();
  for (ssize_t k = 0; k < n; ++k) {
    if (!decoder_.pending()) pending_dropped_ = dropping_;
    if (std::optional<KeyEvent> key = decoder_.feed(buf[k])) {
      take_key(*key, pending_dropped_);
      // The byte that ended one key may begin the next.
      pending_dropped_ = dropping_;
    }
  }
}

void TerminalInput::take_key(KeyEvent key, bool dropped) {
  // The terminal's own keys are tested before `dropped`, so they act even while keys are thrown
  // away.
  if (key == ctrl_c) throw ConsoleClosed{ConsoleClosed::Reason::interrupt_key};
  if (key == ctrl_z)
    suspend_ = true;
  else if (key == ctrl_l)
    repaint_ = true;
  else if (!dropped)
    push(key);
}

bool TerminalInput::take_suspend() {
  bool asked = suspend_;
  suspend_ = false;
  return asked;
}

bool TerminalInput::take_repaint() {
  bool asked = repaint_;
  repaint_ = false;
  return asked;
}

int TerminalInput::wait_ms() const {
  if (!decoder_.pending()) return -1;
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_byte_);
  return waited.count() >= esc_wait_ms ? 0 : esc_wait_ms - static_cast<int>(waited.count());
}

void TerminalInput::settle() {
  // While the ring is full the pending Esc stays in the decoder, and a later call delivers it.
  if (wait_ms() != 0 || count_ == capacity) return;
  if (std::optional<KeyEvent> key = decoder_.time_out()) take_key(*key, pending_dropped_);
}

}  // namespace quire
