// The console on a real terminal, drawn over its terminfo description: the screen
// memory is the model and the terminal shows it, keys are decoded into PC keystrokes.
#pragma once

#include <memory>
#include <string>

#include "screen/code_page.h"
#include "screen/console.h"

namespace quire {

class TerminalConsole final : public Console {
 public:
  // Takes over the terminal (alternate screen, raw keys); `error` says why it could not.
  // `page`: the code page the book's screen bytes are drawn in.
  static std::unique_ptr<TerminalConsole> open(bool force_mono, CodePage page, std::string& error);
  ~TerminalConsole();  // gives the terminal back as it was

  uint8_t video_mode() override;
  uint16_t cursor_pos() override;
  uint16_t cursor_shape() override;
  void set_cursor_shape(uint16_t shape) override;
  void set_cursor_pos(uint16_t pos) override;
  void bell() override;
  bool key_waiting() override;
  KeyEvent read_key() override;
  void idle() override;
  void wait_for_news() override;
  // Wakes the wait for a key from any thread, while a console is open.
  static void wake();
  // From any thread: the whole book is ready in place of the beginning shown, and the
  // reader is to hand over to it. The console closes (whole_book) at its next wait.
  static void hand_over_to_whole_book();
  // After that close: the console takes keys again, and gives first those of the
  // command that was under way, so that the reader on the whole book does it again.
  // False, changing nothing, when the console closed for another reason.
  bool open_for_whole_book();
  // Whether the reader has taken a key yet.
  bool any_key_read() const;
  // The book taken over is written in `page`: its screen is drawn, and keys typed, so.
  void use_code_page(CodePage page);
  void command_begins(const std::optional<KeyEvent>& held) override;
  void present() override;

  // The reader has ended: ending signals wait until quire has finished leaving (the
  // place kept, the terminal given back). Returns the one that came before, or 0.
  int hold_ending_signals();
  // An ending signal that came while they were held, or 0.
  static int ending_signal_waiting();

  struct State;

 private:
  explicit TerminalConsole(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace quire
