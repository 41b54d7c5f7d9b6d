// A chapter's stored lines as a source gives them, each with the source line it came
// from. They are kept one after another in one buffer, with the length of each: a document
// of millions of short lines costs its bytes and a few more for each line, not an
// allocation a line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "bind/bytes.h"

namespace quire {

class ChapterLines {
 public:
  using Line = std::span<const uint8_t>;

  size_t size() const { return places_.size(); }
  bool empty() const { return places_.empty(); }
  // The bytes of every line together, without anything between them.
  size_t text_bytes() const { return text_.size(); }

  // The source line stored line `k` came from.
  int source_line(size_t k) const { return places_[k].source_line; }
  int last_source_line() const { return places_.back().source_line; }
  Line back() const { return Line(text_.data() + text_.size() - places_.back().length, places_.back().length); }

  // A line of 4 GiB or more, which no image could hold, is kept to its first 4 GiB less
  // a byte: it is refused all the same when the volume is laid out.
  void add(Line line, int source_line) {
    line = line.first(std::min<size_t>(line.size(), UINT32_MAX));
    text_.insert(text_.end(), line.begin(), line.end());
    places_.push_back({static_cast<uint32_t>(line.size()), source_line});
  }
  void add(const Bytes& line, int source_line) { add(Line(line), source_line); }

  // Room for `bytes` more bytes of text in `lines` more lines, so that a chapter of known
  // size grows in one step and holds no room it does not use.
  void reserve(size_t bytes, size_t lines) {
    text_.reserve(text_.size() + bytes);
    places_.reserve(places_.size() + lines);
  }

  // No room kept beyond the lines stored: for a chapter that grew line by line and is
  // complete.
  void fit() {
    text_.shrink_to_fit();
    places_.shrink_to_fit();
  }

  // The source lines renumbered: `f` takes a line's number and gives its new one.
  template <typename F>
  void renumber(F f) {
    for (Place& p : places_) p.source_line = f(p.source_line);
  }

  // Each line as Bytes of its own, for the image's layout.
  std::vector<Bytes> copies() const {
    std::vector<Bytes> out;
    out.reserve(size());
    for (Line line : *this) out.emplace_back(line.begin(), line.end());
    return out;
  }

 private:
  struct Place {
    uint32_t length;  // a stored line is one row of the screen, or a little more
    int source_line;  // the source line it came from
  };

 public:
  // The lines in order: each begins where the one before it ended.
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Line;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Line;
    iterator() = default;
    iterator(const uint8_t* at, const Place* place) : at_(at), place_(place) {}
    Line operator*() const { return Line(at_, place_->length); }
    iterator& operator++() {
      at_ += place_->length;
      ++place_;
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const iterator& other) const { return place_ == other.place_; }

   private:
    const uint8_t* at_ = nullptr;
    const Place* place_ = nullptr;
  };
  iterator begin() const { return {text_.data(), places_.data()}; }
  iterator end() const { return {text_.data() + text_.size(), places_.data() + places_.size()}; }

 private:
  Bytes text_;
  std::vector<Place> places_;
};

}  // namespace quire
