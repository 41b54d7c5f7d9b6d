/*
 * Writes characters, blanks and codes as stored lines, and reads a stored line back into screen
 * cells. LineWriter holds blanks back until something follows them; line_cells() follows colour
 * codes and runs up to the NUL.
 */
#include "bind/stored_line.h"

namespace quire {

namespace {

bool is_hex(uint8_t b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f'); }

unsigned hex_value(uint8_t b) {
  // Expects a byte that is_hex() accepts; digits sort before letters, and | 0x20 makes both cases
  // one.
  if (b <= '9') return b - '0';
  return (b | 0x20) - 'a' + 10;
}

uint8_t upper(uint8_t b) { return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b & ~0x20) : b; }

}  // namespace

void put_blanks(Bytes& out, unsigned blanks) {
  while (blanks > 0) {
    // The count byte is 0x30 + n, so 207 blanks reach 0xFF and a longer run is split.
    unsigned n = blanks > longest_long_run ? longest_long_run : blanks;
    if (n <= 2) out.insert(out.end(), n, ' ');
    else if (n < longest_short_run) out.push_back(static_cast<uint8_t>(run_lead + n));
    else {
      out.push_back(run_lead);
      out.push_back(static_cast<uint8_t>(0x30 + n));
    }
    blanks -= n;
  }
}

void LineWriter::flush() {
  put_blanks(out_, pending_);
  pending_ = 0;
}

void LineWriter::character(uint8_t b) {
  flush();
  if (is_run_byte(b)) out_.push_back('#');
  out_.push_back(b);
}

void LineWriter::raw(std::span<const uint8_t> bytes) {
  // Runs even for empty `bytes`, so an empty escape keeps the blanks before it.
  flush();
  out_.insert(out_.end(), bytes.begin(), bytes.end());
}

Bytes LineWriter::finish() {
  // Blanks still waiting are at the line's end and are dropped; the writer can then begin another
  // line.
  pending_ = 0;
  Bytes line = std::move(out_);
  out_.clear();
  return line;
}

LineCells line_cells(std::span<const uint8_t> line, const ProgramImage& image) {
  LineCells out{{}, image.colour(1)};
  uint8_t& attr = out.end_attr;
  // Reading past the end gives NUL, so the look-ahead below needs no bounds checks.
  auto at = [&](size_t k) -> uint8_t { return k < line.size() ? line[k] : 0; };
  for (size_t k = 0; at(k) != 0;) {
    uint8_t b = at(k++);
    if (b == run_lead) {
      uint8_t count = at(k++);
      if (count == 0) {
        out.open_code = true;
        break;
      }
      // A count below 0x30 fills no cell.
      if (count >= 0x30) out.cells.insert(out.cells.end(), count - 0x30u, Cell{' ', attr});
    } else if (is_run_byte(b)) {
      out.cells.insert(out.cells.end(), b - run_lead, Cell{' ', attr});
    } else if (b == '#') {
      uint8_t c = at(k++);
      uint8_t code = upper(c);
      if (c == 0) {
        out.open_code = true;
        break;
      }
      if (code >= '0' && code <= '9') attr = image.colour(code - '0');
      else if (code == 'B') attr |= 0x08;
      else if (code == 'F') attr |= 0x80;
      else out.cells.push_back({c, attr});
    } else if (b == '~' && is_hex(at(k)) && is_hex(at(k + 1))) {
      // The first digit is the low half: ~F1 gives 0x1F.
      attr = static_cast<uint8_t>(hex_value(at(k + 1)) << 4 | hex_value(at(k)));
      k += 2;
    } else {
      out.cells.push_back({b, attr});
    }
  }
  return out;
}

}  // namespace quire
