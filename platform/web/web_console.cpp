#include "platform/web/web_console.h"

#include "platform/web/web_imports.h"

namespace quire {

WebConsole::WebConsole(uint8_t video_mode) : video_mode_(video_mode) {
  auto& cells = screen().bytes();
  for (size_t k = 0; k < cells.size(); k += 2) {
    cells[k] = ' ';
    cells[k + 1] = 0x07;
  }
}

void WebConsole::queue_key(KeyEvent key) {
  // A key that would bring tail_ round to head_ is dropped, so the ring holds at most queue_size -
  // 1.
  size_t next = (tail_ + 1) % queue_size;
  if (next == head_) return;
  queue_[tail_] = key;
  tail_ = next;
}

std::optional<std::string_view> WebConsole::script(std::string_view list) {
  scripted_ = true;
  run_count_ = next_run_ = 0;
  taken_ = 0;
  // A list of list_capacity bytes holds at most one item for every two bytes, so the
  // runs never fill up; a run beyond them would be dropped, never written past them.
  return read_key_list(list, [&](KeyItem run) {
    if (run.count == 0) return;
    if (run_count_ > 0 && runs_[run_count_ - 1].key == run.key)
      runs_[run_count_ - 1].count += run.count;
    else if (run_count_ < script_runs)
      runs_[run_count_++] = {run.key, run.count};
  });
}

void WebConsole::bell() {
  present();
  quire_bell();
}

bool WebConsole::key_waiting() {
  if (closed()) return false;
  return scripted_ ? next_run_ < run_count_ : !queue_empty();
}

KeyEvent WebConsole::read_key() {
  if (!key_waiting()) {
    close({ConsoleClosed::Reason::keys_exhausted});
    return {};
  }
  if (scripted_) {
    KeyEvent key = runs_[next_run_].key;
    if (++taken_ == runs_[next_run_].count) {
      ++next_run_;
      taken_ = 0;
    }
    return key;
  }
  KeyEvent key = queue_[head_];
  head_ = (head_ + 1) % queue_size;
  return key;
}

// A script that has run out never gets another key; a reader on the page waits for one.
void WebConsole::idle() {
  if (closed()) return;
  if (scripted_) {
    if (next_run_ == run_count_) close({ConsoleClosed::Reason::keys_exhausted});
    return;
  }
  present();
  quire_wait_for_key();
}

void WebConsole::present() {
  quire_present(screen().bytes().data(), cursor_pos_, cursor_shape_);
}

}  // namespace quire
