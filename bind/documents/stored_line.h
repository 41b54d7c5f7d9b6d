// Stored chapter lines as quire-bind writes them: blanks as space runs in one form
// always, characters that the encoding would read as codes behind #.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bind/bytes.h"
#include "screen/stored_text.h"

namespace quire {

// Code page 437 text as a markup string that shows it: # and ~ go behind #.
Bytes as_markup(std::span<const uint8_t> text);

// The one form quire-bind writes for n blanks: one or two blanks as they are, 3 to 7 in
// one byte, 8 or more in the two-byte form (a run too long for one form is split).
void put_blanks(Bytes& out, unsigned blanks);

// Builds a stored line from characters, blanks and codes. Blanks wait until something
// visible follows them, so blanks at the end of a line are dropped.
class LineWriter {
 public:
  void blanks(unsigned n) { pending_ += n; }
  // A character as shown: a byte that the line encoding reads as a run goes behind #.
  // Inline: every cell of a document's text passes here.
  void character(uint8_t b) {
    if (pending_ > 0) flush();
    if (encoding::is_run_byte(b)) out_.push_back(encoding::markup_escape);
    out_.push_back(b);
  }
  // Bytes stored exactly as given (codes, escapes).
  void raw(std::span<const uint8_t> bytes);
  void raw(uint8_t b) { raw(std::span<const uint8_t>(&b, 1)); }
  // Room for `n` more bytes, so that a line of known length grows in one step.
  void reserve(size_t n) { out_.reserve(out_.size() + n); }
  Bytes finish();
  // The line as written so far, blanks not yet followed by anything left out, as finish
  // gives it; and the writer emptied for the next line, its memory kept.
  std::span<const uint8_t> written() const { return out_; }
  void clear() {
    out_.clear();
    pending_ = 0;
  }
  bool empty() const { return out_.empty() && pending_ == 0; }

 private:
  void flush();
  Bytes out_;
  unsigned pending_ = 0;
};

}  // namespace quire
