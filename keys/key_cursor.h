// The keys of a key list, read straight from where the list lies (the DOS program's
// environment or a file, the web page's #keys, --keys) one item at a time, and taken one
// at a time as the reader asks for them: the list costs no memory beside one item,
// however long it is, and ITEM*N is N presses of one key, however large N. The one walker
// of key lists, for every console and the host, so that the keys are those --keys types.
// Freestanding and free of DOS.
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
  // Longer than any key name or 0xSSCC: an item is kept up to this many bytes, and one
  // that is longer is still read to its end, for its count (Down*000...0003 is a Down
  // pressed three times) or as unknown.
  static constexpr size_t item_capacity = 40;

  // How the list's end is read: a file's last line end closes it, while a list given
  // as it is written (--keys, the web page's) keeps every byte in its items.
  enum class End : uint8_t { file_line, as_written };

  // Characters beyond ASCII are typed in `page`, the book's code page.
  KeyCursor(KeyListBytes& bytes, CodePage page, End end = End::file_line) : bytes_(bytes), page_(page), end_(end) {}

  // The first item that is no key: where it starts, from 0, and the size of its name
  // (without its count). The bytes are taken as they are, not checked as text; the
  // list goes back to its start.
  struct Unknown {
    uint32_t at = 0;
    uint32_t size = 0;
  };
  std::optional<Unknown> first_unknown() {
    std::optional<Unknown> unknown;
    for (uint32_t at = 0, start = 0; read_item(nullptr, &at); start = at) {
      const std::optional<RepeatedItem> repeated = item();
      if (!repeated || !key_of_item(repeated->item, page_)) {
        const size_t name = repeated ? repeated->item.size() : tail_.counts() ? tail_.star : size_;
        unknown = Unknown{start, static_cast<uint32_t>(name)};
        break;
      }
    }
    restart();
    return unknown;
  }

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

  // The presses of the item at hand still to come, all at once; only called when
  // any_left().
  KeyItem take_run() {
    const KeyItem run{key_, left_};
    left_ = 0;
    return run;
  }

  // From the list's first key again, as its bytes now are.
  void restart() {
    bytes_.rewind();
    first_ = true;
    done_ = false;
    left_ = 0;
  }

 private:
  // What follows an item's last `*`, read as it comes, so that an item too long to keep
  // still gives its count as split_repeat would.
  struct Tail {
    size_t star = 0;  // where the last `*` stands; 0 when none does past the first byte
    KeyCount count = 0;
    size_t digits = 0;
    bool only_digits = false;

    void take(char c, size_t at) {
      if (c == '*' && at > 0) {
        *this = {at, 0, 0, true};
      } else if (star > 0 && only_digits && c >= '0' && c <= '9') {
        if (count <= UINT32_MAX) count = count * 10 + static_cast<unsigned>(c - '0');
        ++digits;
      } else {
        only_digits = false;
      }
    }
    bool counts() const { return star > 0 && only_digits && digits > 0 && count <= UINT32_MAX; }
  };

  // The next item into item_, false when the list has no more. While checking, the
  // first byte that is no text stops the read, as `problem`.
  bool read_item(KeyListProblem* problem, uint32_t* at) {
    if (done_) return false;
    length_ = 0;
    size_ = 0;
    tail_ = {};
    Tail before_line_ends;  // the tail as it was before the line ends that close the item
    size_t line_ends = 0;
    for (;; ++*at_or(at)) {
      const int c = bytes_.next();
      if (c == ',') {
        ++*at_or(at);
        break;
      }
      if (c < 0) {
        done_ = true;
        if (line_ends > 0 && end_ == End::file_line) {
          size_ -= line_ends;
          tail_ = before_line_ends;
          if (length_ > size_) length_ = size_;
        }
        if (first_ && size_ == 0) return false;  // an empty list has no items
        break;
      }
      if (problem && (c == 0 || (c < 0x20 && c != '\r' && c != '\n') || c >= 0x7F)) {
        *problem = {c == 0 ? KeyListProblem::Kind::nul_byte : KeyListProblem::Kind::not_text, {}, *at,
                    static_cast<uint8_t>(c)};
        return false;
      }
      if (c == '\r' || c == '\n') {
        if (line_ends++ == 0) before_line_ends = tail_;
      } else {
        line_ends = 0;
      }
      tail_.take(static_cast<char>(c), size_);
      if (length_ < item_capacity) item_[length_++] = static_cast<char>(c);
      ++size_;
    }
    first_ = false;
    return true;
  }

  // The item read last, or nothing when it was longer than any key's item.
  std::optional<RepeatedItem> item() const {
    if (size_ <= item_capacity) return split_repeat(std::string_view(item_, length_));
    if (tail_.counts() && tail_.star <= item_capacity) return RepeatedItem{std::string_view(item_, tail_.star), tail_.count};
    return std::nullopt;
  }

  uint32_t* at_or(uint32_t* at) { return at ? at : &unused_at_; }

  KeyListBytes& bytes_;
  CodePage page_;
  End end_;
  char item_[item_capacity] = {};
  size_t length_ = 0;  // the bytes of the item kept
  size_t size_ = 0;    // the bytes of the item read
  Tail tail_;
  bool first_ = true, done_ = false;
  uint32_t unused_at_ = 0;
  KeyEvent key_{};
  KeyCount left_ = 0;
};

}  // namespace quire
