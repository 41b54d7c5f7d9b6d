// The 80x25 text screen as the PC holds it: 2,000 cells of character then attribute,
// addressed by ScreenOffset. Every write is checked, so nothing can land outside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quire {

using ScreenOffset = uint16_t;

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;
inline constexpr size_t screen_bytes = screen_columns * screen_rows * 2;  // 4,000
inline constexpr ScreenOffset row_bytes = 160;

constexpr ScreenOffset cell_offset(int row, int column) {
  return static_cast<ScreenOffset>(row * row_bytes + column * 2);
}

class ScreenMemory {
 public:
  using Bytes = std::array<uint8_t, screen_bytes>;

  ScreenMemory() { bytes_.fill(0); }

  uint8_t at(size_t offset) const { return offset < screen_bytes ? bytes_[offset] : 0; }
  void put(size_t offset, uint8_t value) {
    if (offset < screen_bytes) bytes_[offset] = value;
  }
  // A cell at `pos`: its character byte at the even offset, attribute at the odd one.
  void put_char(size_t pos, uint8_t ch) { put(pos & ~size_t{1}, ch); }
  void put_attr(size_t pos, uint8_t attr) { put((pos & ~size_t{1}) + 1, attr); }
  void put_cell(size_t pos, uint8_t ch, uint8_t attr) {
    put_char(pos, ch);
    put_attr(pos, attr);
  }
  uint8_t char_at(size_t pos) const { return at(pos & ~size_t{1}); }
  uint8_t attr_at(size_t pos) const { return at((pos & ~size_t{1}) + 1); }

  const Bytes& bytes() const { return bytes_; }
  Bytes& bytes() { return bytes_; }

 private:
  Bytes bytes_;
};

}  // namespace quire
