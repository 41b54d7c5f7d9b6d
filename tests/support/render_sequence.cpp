// Random screen sequences for the renderer: screens as the reader makes them change
// (pages that scroll, boxes drawn over them, rows blanked, the cursor moved or hidden),
// the terminal resized and the too-small notice, each drawn and read back.
#include <array>
#include <cstdint>
#include <string>

#include "support/render_check.h"

namespace quire::testing {

namespace {

// The bytes that matter to the renderer: blanks, letters, the frame's lines, the marks,
// shades and the blocks, and the glyphs without an ASCII or line-drawing look-alike.
constexpr uint8_t cell_bytes[] = {' ', ' ', ' ', 'a', 'Z', '0', '~', 0xB3, 0xC4, 0xDA, 0xBF, 0xC0, 0xD9,
                                  0xCD, 0xBA, 0xC5, 0x1E, 0x1F, 0xB0, 0xB1, 0xDB, 0x00, 0xFF, 0x01, 0x9C};
constexpr uint8_t attributes[] = {0x07, 0x17, 0x1E, 0x1F, 0x70, 0x0F, 0x4F, 0x87, 0x00, 0x01, 0x71, 0x9E, 0x60};
constexpr std::array<std::array<int, 2>, 4> sizes{{{25, 80}, {24, 80}, {40, 120}, {30, 81}}};

class Draws {
 public:
  Draws(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  unsigned next(unsigned below) { return below ? (at_ < size_ ? data_[at_++] : 0u) % below : 0u; }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

void put(ScreenMemory::Bytes& s, int row, int column, uint8_t ch, uint8_t attribute) {
  size_t k = static_cast<size_t>((row * screen_columns + column) * 2);
  s[k] = ch;
  s[k + 1] = attribute;
}

// Rows `top` to `bottom` move by `distance` (up when positive); the rows left behind
// get `fill`.
void move_rows(ScreenMemory::Bytes& s, int top, int bottom, int distance, uint8_t fill) {
  ScreenMemory::Bytes was = s;
  for (int r = top; r <= bottom; ++r)
    for (int c = 0; c < screen_columns; ++c) {
      int from = r + distance;
      size_t k = static_cast<size_t>((r * screen_columns + c) * 2);
      if (from >= top && from <= bottom) {
        size_t f = static_cast<size_t>((from * screen_columns + c) * 2);
        s[k] = was[f];
        s[k + 1] = was[f + 1];
      } else {
        s[k] = static_cast<uint8_t>('A' + (r + c) % 26);
        s[k + 1] = fill;
      }
    }
}

}  // namespace

std::string check_render_sequence(const uint8_t* data, size_t size) {
  Draws draw(data, size);
  const auto& terms = emulated_terminals();
  RenderSetUp set_up;
  set_up.term = terms[draw.next(static_cast<unsigned>(terms.size()))];
  set_up.glyphs = draw.next(2) ? Glyphs::ascii_and_lines : Glyphs::utf8;
  auto size_at = sizes[draw.next(sizes.size())];
  set_up.lines = size_at[0];
  set_up.columns = size_at[1];
  RenderCheck check(set_up);
  if (!check.ready()) return check.error();

  ScreenMemory::Bytes screen = blank_screen();
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_columns; ++c) put(screen, r, c, static_cast<uint8_t>('a' + (r * 7 + c) % 26), 0x17);
  uint16_t cursor = 0;
  bool hidden = true;
  for (int step = 0; draw.more(); ++step) {
    auto row = [&] { return static_cast<int>(draw.next(screen_rows)); };
    auto attribute = [&] { return attributes[draw.next(sizeof attributes)]; };
    switch (draw.next(8)) {
      case 0: {  // the text between two rows scrolls
        int top = row(), bottom = row();
        if (top > bottom) std::swap(top, bottom);
        int distance = static_cast<int>(draw.next(screen_rows)) - screen_rows / 2;
        move_rows(screen, top, bottom, distance, attribute());
        break;
      }
      case 1: {  // a box of one byte
        int top = row(), left = static_cast<int>(draw.next(screen_columns));
        int height = static_cast<int>(draw.next(8)) + 1, width = static_cast<int>(draw.next(40)) + 1;
        uint8_t ch = cell_bytes[draw.next(sizeof cell_bytes)], a = attribute();
        for (int r = top; r < top + height && r < screen_rows; ++r)
          for (int c = left; c < left + width && c < screen_columns; ++c) put(screen, r, c, ch, a);
        break;
      }
      case 2: {  // a few cells of any bytes
        int r = row(), c = static_cast<int>(draw.next(screen_columns));
        for (unsigned n = draw.next(12) + 1; n > 0 && c < screen_columns; --n, ++c)
          put(screen, r, c, cell_bytes[draw.next(sizeof cell_bytes)], attribute());
        break;
      }
      case 3:  // the cursor
        cursor = static_cast<uint16_t>(row() << 8 | draw.next(screen_columns));
        hidden = draw.next(2) == 0;
        break;
      case 4: {  // rows blanked to the end of the screen, in one background
        uint8_t a = attribute();
        for (int r = row(); r < screen_rows; ++r)
          for (int c = 0; c < screen_columns; ++c) put(screen, r, c, ' ', a);
        break;
      }
      case 5: {  // the terminal takes another size
        auto s = sizes[draw.next(sizes.size())];
        check.resize(s[0], s[1]);
        break;
      }
      case 6: {  // the terminal too small for a while
        std::string fault = check.show_notice("quire needs a terminal of at least 80x24;", "this one is 60x20");
        if (!fault.empty()) return "step " + std::to_string(step) + ": " + fault;
        check.resize(set_up.lines, set_up.columns);
        break;
      }
      default:
        break;  // shown again as it is
    }
    std::string fault = check.show(screen, cursor, hidden);
    if (!fault.empty()) return set_up.term + ", step " + std::to_string(step) + ": " + fault;
  }
  return "";
}

}  // namespace quire::testing
