// The keys of a list that read_key_list has accepted, taken one at a time as the
// reader asks for them: ITEM*N is N presses of one key, however large N, without a copy.
// Freestanding and free of DOS, so that the host's tests walk it beside --keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "keys/key_names.h"

namespace quire {

// A list file's last line end is not part of its last item.
inline std::string_view without_line_end(std::string_view list) {
  while (!list.empty() && (list.back() == '\n' || list.back() == '\r')) list.remove_suffix(1);
  return list;
}

class KeyCursor {
 public:
  explicit KeyCursor(std::string_view list) : rest_(list), done_(list.empty()) {}

  bool any_left() {
    while (left_ == 0) {
      if (done_) return false;
      const size_t comma = rest_.find(',');
      std::string_view item = rest_;
      if (comma == std::string_view::npos) {
        done_ = true;
      } else {
        item = std::string_view(rest_.data(), comma);
        rest_.remove_prefix(comma + 1);
      }
      const RepeatedItem repeated = split_repeat(item);
      const std::optional<KeyEvent> key = key_of_item(repeated.item);
      if (!key) {  // not a list read_key_list accepted: nothing more of it is typed
        done_ = true;
        return false;
      }
      key_ = *key;
      left_ = repeated.count;
    }
    return true;
  }

  // The next key; only called when any_left().
  KeyEvent take() {
    --left_;
    return key_;
  }

 private:
  std::string_view rest_;
  bool done_;
  KeyEvent key_{};
  uint32_t left_ = 0;
};

}  // namespace quire
