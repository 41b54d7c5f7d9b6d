// Stored chapter lines: writing blanks as space runs the way quire-bind always writes
// them, and reading a stored line back into the cells it fills on screen.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "image/image_writer.h"

namespace quire {

inline constexpr uint8_t run_lead = 0xE0;       // 0xE0 and a count byte: a long run
inline constexpr uint8_t longest_short_run = 8;  // 0xE1 ... 0xE8
inline constexpr unsigned longest_long_run = 0xFF - 0x30;

constexpr bool is_run_byte(uint8_t b) { return b >= run_lead && b <= run_lead + longest_short_run; }

// The one form quire-bind writes for n blanks: one or two blanks as they are, 3 to 7 in
// one byte, 8 or more in the two-byte form (a run too long for one form is split).
void put_blanks(Bytes& out, unsigned blanks);

// Builds a stored line from characters, blanks and codes. Blanks wait until something
// visible follows them, so blanks at the end of a line are dropped.
class LineWriter {
 public:
  void blanks(unsigned n) { pending_ += n; }
  // A character as shown: a byte that the line encoding reads as a run goes behind #.
  void character(uint8_t b);
  // Bytes stored exactly as given (codes, escapes).
  void raw(std::span<const uint8_t> bytes);
  void raw(uint8_t b) { raw(std::span<const uint8_t>(&b, 1)); }
  Bytes finish();
  bool empty() const { return out_.empty() && pending_ == 0; }

 private:
  void flush();
  Bytes out_;
  unsigned pending_ = 0;
};

struct Cell {
  uint8_t character;
  uint8_t attr;
};

struct LineCells {
  std::vector<Cell> cells;  // every cell the line fills, before any row break
  uint8_t end_attr;         // the attribute in force at its NUL
  bool open_code = false;   // a # or 0xE0 that takes the NUL as its second byte
};

// The cells of a stored line read as the chapter view reads it, starting in colour #1.
LineCells line_cells(std::span<const uint8_t> line, const ProgramImage& image);

}  // namespace quire
