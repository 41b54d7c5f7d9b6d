/*
 * Turns text and blanks into the bytes of stored lines. LineWriter only counts blanks until a
 * visible byte or a code arrives, then writes them through put_blanks.
 */
#include "bind/documents/stored_line.h"

namespace quire {

Bytes as_markup(std::span<const uint8_t> text) {
  Bytes out;
  for (uint8_t b : text) {
    if (b == encoding::markup_escape || b == encoding::attribute_escape) out.push_back(encoding::markup_escape);
    out.push_back(b);
  }
  return out;
}

using namespace encoding;

void put_blanks(Bytes& out, unsigned blanks) {
  while (blanks > 0) {
    // Each turn writes one run: two blanks more than longest_long_run give a full run, then two
    // plain blanks.
    unsigned n = blanks > longest_long_run ? longest_long_run : blanks;
    if (n <= 2) {
      out.push_back(' ');
      if (n == 2) out.push_back(' ');
    }
    else if (n < longest_short_run) out.push_back(static_cast<uint8_t>(long_run + n));
    else {
      out.push_back(long_run);
      out.push_back(static_cast<uint8_t>(run_count_base + n));
    }
    blanks -= n;
  }
}

void LineWriter::flush() {
  put_blanks(out_, pending_);
  pending_ = 0;
}

void LineWriter::raw(std::span<const uint8_t> bytes) {
  flush();
  out_.insert(out_.end(), bytes.begin(), bytes.end());
}

Bytes LineWriter::finish() {
  pending_ = 0;
  Bytes line = std::move(out_);
  // A moved-from vector's content is unspecified, so it is emptied for the next line.
  out_.clear();
  return line;
}

}  // namespace quire
