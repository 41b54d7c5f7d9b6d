// Keys still to be typed, kept as runs of one key and a count: a key repeated four
// billion times (--keys 'Down*4294967295') takes one entry, not gigabytes of copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "keys/key_names.h"
#include "screen/console.h"

namespace quire {

class KeyScript {
 public:
  KeyScript() = default;
  explicit KeyScript(const std::vector<KeyEvent>& keys);
  explicit KeyScript(const std::vector<KeyItem>& runs);

  // Appends `count` presses of `key`, joined to the last run when it is the same key.
  void add(KeyEvent key, KeyCount count = 1);
  void add(const KeyScript& more);

  bool empty() const { return left_ == 0; }
  KeyCount keys_left() const { return left_; }
  // The next key; only called when the script is not empty.
  KeyEvent take();

  size_t runs_held() const { return runs_.size(); }

 private:
  std::vector<KeyItem> runs_;
  size_t next_run_ = 0;
  KeyCount taken_from_run_ = 0;
  KeyCount left_ = 0;
};

}  // namespace quire
