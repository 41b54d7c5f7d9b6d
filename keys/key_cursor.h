// The keys of a key list, read straight from where the list lies (the DOS program's
// environment or a file) one item at a time, and taken one at a time as the reader asks
// for them: the list costs no memory beside one item, however long it is, and ITEM*N is
// N presses of one key, however large N. The items are read_key_list's, so the keys are
// those --keys types. Freestanding and free of DOS, so that the host's tests walk it
// beside --keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "keys/key_names.h"

namespace quire {

// Where a list's bytes come from.
class KeyListBytes {
 public:
  virtual int next() = 0;  // the next byte, or -1 at the end of the list
  virtual void rewind() = 0;

 protected:
  ~KeyListBytes() = default;
};

// A list that lies in memory whole, as the web page's #keys does.
class KeyListText final : public KeyListBytes {
 public:
  explicit KeyListText(std::string_view text = {}) : text_(text) {}
  int next() override { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : -1; }
  void rewind() override { at_ = 0; }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// What keeps a list from being typed, found before any key of it is.
struct KeyListProblem {
  enum class Kind : uint8_t { none, unknown_key, nul_byte, not_text } kind = Kind::none;
  std::string_view item;  // unknown_key: the item (without its count), as far as one is kept
  uint32_t at = 0;        // nul_byte, not_text: where the byte stands, from 0
  uint8_t byte = 0;
};

class KeyCursor {
 public:
  // Longer than any key name or 0xSSCC with a count: a longer item is unknown.
  static constexpr size_t item_capacity = 40;

  // Characters beyond ASCII are typed in `page`, the book's code page.
  KeyCursor(KeyListBytes& bytes, CodePage page) : bytes_(bytes), page_(page) {}

  // Reads the whole list once and goes back to its start. A list's last line end is
  // not part of its last item: a file's last line may end as lines do.
  KeyListProblem check() {
    KeyListProblem problem;
    uint32_t at = 0;
    while (problem.kind == KeyListProblem::Kind::none && read_item(&problem, &at)) {
      const std::optional<RepeatedItem> repeated = item();
      if (!repeated || !key_of_item(repeated->item, page_))
        problem = {KeyListProblem::Kind::unknown_key, repeated ? repeated->item : std::string_view(item_, length_)};
    }
    restart();
    return problem;
  }

  bool any_left() {
    while (left_ == 0) {
      if (!read_item(nullptr, nullptr)) return false;
      const std::optional<RepeatedItem> repeated = item();
      const std::optional<KeyEvent> key = repeated ? key_of_item(repeated->item, page_) : std::nullopt;
      if (!key) {  // not a list check() accepted: nothing more of it is typed
        done_ = true;
        return false;
      }
      key_ = *key;
      left_ = repeated->count;
    }
    return true;
  }

  // The next key; only called when any_left().
  KeyEvent take() {
    --left_;
    return key_;
  }

  // From the list's first key again, as its bytes now are.
  void restart() {
    bytes_.rewind();
    first_ = true;
    done_ = false;
    left_ = 0;
  }

 private:
  // The next item into item_, false when the list has no more. While checking, the
  // first byte that is no text stops the read, as `problem`.
  bool read_item(KeyListProblem* problem, uint32_t* at) {
    if (done_) return false;
    length_ = 0;
    overlong_ = false;
    for (;; ++*at_or(at)) {
      const int c = bytes_.next();
      if (c == ',') {
        ++*at_or(at);
        break;
      }
      if (c < 0) {
        done_ = true;
        while (length_ > 0 && (item_[length_ - 1] == '\n' || item_[length_ - 1] == '\r')) --length_;
        if (first_ && length_ == 0 && !overlong_) return false;  // an empty list has no items
        break;
      }
      if (problem && (c == 0 || (c < 0x20 && c != '\r' && c != '\n') || c >= 0x7F)) {
        *problem = {c == 0 ? KeyListProblem::Kind::nul_byte : KeyListProblem::Kind::not_text, {}, *at,
                    static_cast<uint8_t>(c)};
        return false;
      }
      if (length_ < item_capacity) item_[length_++] = static_cast<char>(c);
      else overlong_ = true;
    }
    first_ = false;
    return true;
  }

  // The item read last, or nothing when it was longer than any key's item.
  std::optional<RepeatedItem> item() const {
    if (overlong_) return std::nullopt;
    return split_repeat(std::string_view(item_, length_));
  }

  uint32_t* at_or(uint32_t* at) { return at ? at : &unused_at_; }

  KeyListBytes& bytes_;
  CodePage page_;
  char item_[item_capacity] = {};
  size_t length_ = 0;
  bool first_ = true, done_ = false, overlong_ = false;
  uint32_t unused_at_ = 0;
  KeyEvent key_{};
  uint32_t left_ = 0;
};

}  // namespace quire
