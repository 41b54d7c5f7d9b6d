// A book image the host owns: its bytes in a vector, the reader's view over them. A
// copy is a copy of the bytes, with a view of its own.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "image/program_image.h"

namespace quire {

class BookImage : public ProgramImage {
 public:
  BookImage() = default;
  explicit BookImage(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) { view(bytes_); }
  // Any image, copied: the host's way to run one book twice from the same start.
  BookImage(const ProgramImage& other) : bytes_(other.bytes().begin(), other.bytes().end()) {  // NOLINT
    view(bytes_);
  }
  BookImage(const BookImage& other) : ProgramImage(), bytes_(other.bytes_) { view(bytes_); }
  BookImage(BookImage&& other) noexcept : bytes_(std::move(other.bytes_)) {
    view(bytes_);
    other.view({});
  }
  BookImage& operator=(const BookImage& other) {
    if (this != &other) {
      bytes_ = other.bytes_;
      view(bytes_);
    }
    return *this;
  }
  BookImage& operator=(BookImage&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    view(bytes_);
    other.view({});
    return *this;
  }
  ~BookImage() = default;

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace quire
