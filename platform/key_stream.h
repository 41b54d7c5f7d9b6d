// A key list read item by item from a stream of bytes, for a program that cannot hold the
// whole list: the DOS program reads QUIRE_KEYS from its environment or from a file.
// Each item is read by parse_key_item, as --keys reads it; the stream adds only that a
// line end closing the stream is not part of the last item (a file's last line).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/key_items.h"

namespace quire {

// An item longer than this is refused: no key name or count comes near it.
inline constexpr uint16_t longest_key_item = 120;

// Source: int next() gives the next byte, or -1 at the end.
template <class Source>
class KeyStream {
 public:
  explicit KeyStream(Source& source) : source_(source) {}

  // The next item, or nothing at the end of the list or at an item that names no key
  // (bad() tells which).
  std::optional<KeyItem> next_item() {
    if (done_) return std::nullopt;
    uint16_t length = 0;
    bool too_long = false;
    int c;
    while ((c = source_.next()) >= 0 && c != ',') {
      if (length < longest_key_item)
        item_[length++] = static_cast<char>(c);
      else
        too_long = true;
    }
    const bool last = c < 0;
    if (last) {
      done_ = true;
      while (length > 0 && (item_[length - 1] == '\n' || item_[length - 1] == '\r')) --length;
      if (first_ && length == 0 && !too_long) return std::nullopt;  // an empty list
    }
    first_ = false;
    std::optional<KeyItem> item = too_long ? std::nullopt : parse_key_item(std::string_view(item_, length));
    if (!item) {
      done_ = true;
      bad_ = true;
      bad_item_ = std::string_view(item_, length);
    }
    return item;
  }

  // From the first item again, once the source is back at its start.
  void restart() {
    first_ = true;
    done_ = false;
    bad_ = false;
  }

  bool bad() const { return bad_; }
  // The item refused (cut at longest_key_item), valid until the next call.
  std::string_view bad_item() const { return bad_item_; }

 private:
  Source& source_;
  char item_[longest_key_item];
  std::string_view bad_item_;
  bool first_ = true;
  bool done_ = false;
  bool bad_ = false;
};

}  // namespace quire
