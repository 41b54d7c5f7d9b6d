/*
 * Takes keys from a ring the page fills, or from a list alone once script() has been called.
 * Waiting for a typed key belongs to idle(), which has the screen drawn first. read_key() doesn't
 * wait for one: with nothing queued it closes the console.
 */
#include "web/web_console.h"

#include "web/web_imports.h"

namespace quire {

WebConsole::WebConsole(uint8_t video_mode, CodePage page) : video_mode_(video_mode), page_(page) {
  auto& cells = screen().bytes();
  for (size_t k = 0; k < cells.size(); k += 2) {
    cells[k] = ' ';
    cells[k + 1] = 0x07;
  }
}

void WebConsole::queue_key(KeyEvent key) {
  // One slot stays empty to tell a full ring from an empty one, so 64 slots hold 63 keys.
  size_t next = (tail_ + 1) % queue_size;
  if (next == head_) return;
  queue_[tail_] = key;
  tail_ = next;
}

std::optional<std::string_view> WebConsole::script(std::string_view list) {
  scripted_ = true;
  presses_ = 0;
  list_ = KeyListText(list);
  keys_.restart();
  if (const std::optional<KeyCursor::Unknown> unknown = keys_.first_unknown()) {
    list_ = KeyListText();
    return list.substr(unknown->at, unknown->size);
  }
  while (keys_.any_left()) presses_ += keys_.take_run().count;
  // Counting the runs used up the cursor; without this the reader would find no keys left.
  keys_.restart();
  return std::nullopt;
}

void WebConsole::bell() {
  present();
  quire_bell();
}

bool WebConsole::key_waiting() {
  if (closed()) return false;
  return scripted_ ? keys_.any_left() : !queue_empty();
}

KeyEvent WebConsole::read_key() {
  if (!key_waiting()) {
    close({ConsoleClosed::Reason::keys_exhausted});
    return {};
  }
  if (scripted_) {
    // At the 2,048th key the screen is drawn before the browser gets its turn.
    if (++since_turn_ == keys_per_turn) {
      since_turn_ = 0;
      present();
      quire_wait_for_key();
    }
    return keys_.take();
  }
  KeyEvent key = queue_[head_];
  head_ = (head_ + 1) % queue_size;
  return key;
}

// A script that has run out never gets another key; a reader on the page waits for one.
void WebConsole::idle() {
  if (closed()) return;
  if (scripted_) {
    if (!keys_.any_left()) close({ConsoleClosed::Reason::keys_exhausted});
    return;
  }
  present();
  quire_wait_for_key();
}

void WebConsole::present() {
  quire_present(screen().bytes().data(), cursor_pos_, cursor_shape_);
}

}  // namespace quire
