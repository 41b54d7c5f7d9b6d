// A plain text's lines as cells (code page bytes, one a cell, tabs expanded, no blanks at
// the end), one after another in one buffer with where each ends: a text of millions of
// short lines costs a few bytes a line beside its cells, not a string each. What has been
// read may be given back as the reading goes on.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bind/documents/read_text_release.h"

namespace quire {

class CellLines {
 public:
  size_t size() const { return ends_.size(); }
  std::string_view operator[](size_t k) const {
    const size_t start = k == 0 ? 0 : ends_[k - 1];
    return std::string_view(cells_).substr(start, ends_[k] - start);
  }

  // Room for about `bytes` of cells, so that the buffer does not grow by copying itself.
  void reserve(size_t bytes) { cells_.reserve(bytes); }
  void add(std::string_view line) {
    cells_.append(line);
    ends_.push_back(cells_.size());
  }

  // The memory of the lines before `k` is given back, a MiB at a time (whole pages
  // only are given back): they are never read again. Line `k` is still read, and its
  // start is where line `k - 1` ends.
  void give_back_before(size_t k) {
    const size_t start = k == 0 ? 0 : ends_[k - 1];
    if (start < given_back_ + (size_t{1} << 20)) return;
    give_back_read_text(std::string_view(cells_).substr(given_back_, start - given_back_));
    given_back_ = start;
    const size_t ends_read = k - 1;  // the ends before line k - 1's, which is still read
    if (ends_read > ends_given_back_) {
      give_back_read(std::span<const size_t>(ends_).subspan(ends_given_back_, ends_read - ends_given_back_));
      ends_given_back_ = ends_read;
    }
  }

 private:
  std::string cells_;
  std::vector<size_t> ends_;
  size_t given_back_ = 0;
  size_t ends_given_back_ = 0;  // the ends before this are given back
};

}  // namespace quire
