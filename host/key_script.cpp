/*
 * Holds the keys to come as runs of one key and a count, joined at the back and taken from the
 * front.
 */
#include "host/key_script.h"

namespace quire {

KeyScript::KeyScript(const std::vector<KeyEvent>& keys) {
  for (KeyEvent k : keys) add(k);
}

KeyScript::KeyScript(const std::vector<KeyItem>& runs) {
  for (const KeyItem& r : runs) add(r.key, r.count);
}

void KeyScript::add(KeyEvent key, KeyCount count) {
  if (count == 0) return;
  // A run already used up is never extended, as next_run_ has passed it.
  if (runs_.size() > next_run_ && runs_.back().key == key)
    runs_.back().count += count;
  else
    runs_.push_back({key, count});
  left_ += count;
}

void KeyScript::add(const KeyScript& more) {
  for (size_t r = more.next_run_; r < more.runs_.size(); ++r) {
    // Of a run of 5 with 2 taken, only 3 are copied.
    KeyCount count = more.runs_[r].count - (r == more.next_run_ ? more.taken_from_run_ : 0);
    add(more.runs_[r].key, count);
  }
}

KeyEvent KeyScript::take() {
  KeyEvent key = runs_[next_run_].key;
  --left_;
  if (++taken_from_run_ == runs_[next_run_].count) {
    ++next_run_;
    taken_from_run_ = 0;
  }
  return key;
}

}  // namespace quire
