// Terminal input bytes into PC keystrokes. A terminal sends a key as a byte, a UTF-8
// character or an escape sequence; the PC reports a scan code and a character code. The
// decoder knows nothing of the terminal itself: it is fed bytes and told when none came
// in time, so that a lone Esc can be told from the start of a sequence.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "screen/code_page.h"
#include "screen/console.h"

namespace quire {

// How long a lone Esc waits for a byte that would make it the start of a sequence.
inline constexpr int esc_wait_ms = 25;

class KeyDecoder {
 public:
  // A character beyond ASCII is typed as its byte in `page`, the book's code page, with no
  // scan code, as a PC's keyboard driver for the language gives it; one the page lacks
  // is dropped.
  explicit KeyDecoder(CodePage page);

  // The keystroke this byte completes, if any. A byte completes at most one.
  std::optional<KeyEvent> feed(uint8_t byte);
  // No byte came within esc_wait_ms of the last: a lone Esc is the Esc key, Esc and a
  // letter's start (Esc O, Esc [) is Alt and the letter, anything else cut short is dropped.
  std::optional<KeyEvent> time_out();
  // True while the bytes fed so far may still be the start of a longer key.
  bool pending() const { return state_ != State::ground; }
  // Characters from the next one on are typed in `page`.
  void set_page(CodePage page) { page_ = page; }

 private:
  enum class State { ground, escape, csi, csi_linux, ss3, utf8 };
  static constexpr int max_params = 4;

  struct Keys;  // the PC keys the decoder produces, looked up once by name
  static const Keys& key_table();
  struct Params {
    std::array<int, max_params> value{};
    int count = 0;  // parameters begun
    bool odd = false;  // a private marker or intermediate byte: no key of ours
  };

  std::optional<KeyEvent> ground(uint8_t byte);
  std::optional<KeyEvent> after_escape(uint8_t byte);
  std::optional<KeyEvent> in_csi(uint8_t byte);
  std::optional<KeyEvent> in_ss3(uint8_t byte);
  std::optional<KeyEvent> finish(std::optional<KeyEvent> key);
  void start_sequence(State state);
  void take_param_byte(uint8_t byte);
  int param(int k, int absent) const;

  std::optional<KeyEvent> csi_key(uint8_t final_byte) const;
  std::optional<KeyEvent> tilde_key(int code, int modifier) const;
  static bool is_cursor_final(uint8_t final_byte);
  std::optional<KeyEvent> cursor_key(uint8_t final_byte, int modifier) const;
  std::optional<KeyEvent> ss3_key(uint8_t final_byte, int modifier) const;

  const Keys& keys_;
  State state_ = State::ground;
  bool meta_ = false;  // Esc Esc: the key that follows was typed with Alt, and is dropped
  int utf8_left_ = 0;
  char32_t utf8_char_ = 0;  // the character's bits so far
  bool alt_character_ = false;  // it was typed with Alt
  CodePage page_;
  Params params_;
};

}  // namespace quire
