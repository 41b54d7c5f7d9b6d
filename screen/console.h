// The console services the reader runs on: video mode, cursor, bell, keyboard, idle and
// the screen memory. The platform layer provides a real terminal and a scripted one.
#pragma once

#include <cstdint>
#include <optional>

#include "screen/screen_memory.h"

namespace quire {

// One keystroke as the PC keyboard reports it. Views decide by scan code; only the quit
// prompt looks at the character code.
struct KeyEvent {
  uint8_t scan = 0;
  uint8_t chr = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

inline constexpr uint8_t mono_video_mode = 7;
inline constexpr uint8_t colour_video_mode = 3;
// Where each mode's text screen lies in the PC's memory: its segment.
inline constexpr uint16_t mono_video_segment = 0xB000;
inline constexpr uint16_t colour_video_segment = 0xB800;
// A cursor shape with this bit (bit 5 of its start line) shows no cursor.
inline constexpr uint16_t hidden_cursor_shape = 0x2000;

// Why a console will never give a key again. The reader returns from every wait as soon
// as its console has closed; its caller leaves through the reader's exit if it wants the
// user's screen back, and ends with a status that says why.
struct ConsoleClosed {
  enum class Reason {
    keys_exhausted,  // the scripted keys ran out
    signal,          // a signal asked quire to end: `signal` is its number
    interrupt_key,   // Ctrl+C at the terminal
    terminal_gone,   // the terminal's end of file or a read error: it hung up
    // The host has the whole book ready in place of the beginning the reader has shown
    // so far: it opens the console again, and the reader there, on the whole book.
    whole_book,
  } reason;
  int signal = 0;
};

class Console {
 public:
  virtual uint8_t video_mode() = 0;
  // Row in the high byte, column in the low byte; shape: start line high, end line low.
  virtual uint16_t cursor_pos() = 0;
  virtual uint16_t cursor_shape() = 0;
  virtual void set_cursor_shape(uint16_t shape) = 0;
  virtual void set_cursor_pos(uint16_t pos) = 0;
  virtual void bell() = 0;
  virtual bool key_waiting() = 0;
  virtual KeyEvent read_key() = 0;
  virtual void idle() = 0;
  // Waits until a key is typed or the host's work moves on (another volume of the book
  // read), whether keys wait in the buffer already or not: the wait of a key that needs
  // more of the book. A console with no such work idles.
  virtual void wait_for_news() { idle(); }
  // Make the screen memory visible now (a terminal sends the cells that changed).
  virtual void present() = 0;
  // Whether keys come while the reader works, from a person at the keyboard: only then
  // does a long search look for Esc as it runs. A scripted run's keys were all typed
  // before it began; they take their turns as the views ask for them, so that what a
  // list of keys shows never depends on how long a search takes.
  virtual bool keys_come_while_working() const { return true; }
  // The views are about to take the key of a new command: `held`, read already while
  // the last one waited, or else the next key. A console whose reader may be handed
  // over to a whole book (whole_book) keeps the keys of the command under way, to give
  // them again to the reader that takes over.
  virtual void command_begins(const std::optional<KeyEvent>& held) { (void)held; }

  ScreenMemory& screen() { return screen_; }
  const ScreenMemory& screen() const { return screen_; }

  // Once closed, key_waiting() answers false and read_key() gives no key of the user's.
  bool closed() const { return closed_.has_value(); }
  std::optional<ConsoleClosed> why_closed() const { return closed_; }

 protected:
  ~Console() = default;
  // The first reason given stands.
  void close(ConsoleClosed why) {
    if (!closed_) closed_ = why;
  }
  // Keys again, after a close for the whole book.
  void open_again() { closed_.reset(); }

 private:
  ScreenMemory screen_;
  std::optional<ConsoleClosed> closed_;
};

}  // namespace quire
