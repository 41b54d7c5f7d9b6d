#include "platform/dos/script_keys.h"

#include "platform/dos/far_memory.h"

namespace quire::dos {

int ListSource::next() {
  if (!from_file_) {
    if (at_ >= text_.length) return -1;
    return far_byte(text_.segment, static_cast<uint16_t>(text_.offset + at_++));
  }
  if (at_ == have_) {
    have_ = file_.read(buffer_, sizeof buffer_);
    at_ = 0;
    if (have_ == 0) return -1;
  }
  return buffer_[at_++];
}

void ListSource::rewind() {
  at_ = 0;
  have_ = 0;
  if (from_file_) file_.rewind();
}

bool ScriptKeys::check(char* bad_item, uint16_t size) {
  while (stream_.next_item()) {
  }
  if (stream_.bad()) {
    std::string_view item = split_repeat(stream_.bad_item()).key;
    uint16_t n = 0;
    for (; n + 1 < size && n < item.size(); ++n) bad_item[n] = item[n];
    bad_item[n] = 0;
    return false;
  }
  source_.rewind();
  stream_.restart();
  return true;
}

bool ScriptKeys::any_left() {
  while (left_ == 0) {
    std::optional<KeyItem> item = stream_.next_item();
    if (!item) return false;
    key_ = item->key;
    left_ = item->count;
  }
  return true;
}

KeyEvent ScriptKeys::take() {
  if (!any_left()) return {};
  --left_;
  return key_;
}

}  // namespace quire::dos
