// The printout for quire-bind's export: the printer's own bytes, or the same text as
// UTF-8 with LF line ends, which any editor or terminal of today shows.
#pragma once

#include <span>

#include "bind/bytes.h"
#include "bind/images/output_target.h"
#include "host/book_image.h"

namespace quire {

// A stored line or the title in print form, up to its NUL.
void append_print_form(Bytes& out, std::span<const uint8_t> stored);

// Every chapter with the book's stored print defaults (left_margin, form_feeds), written
// as it is made: a printout may be far larger than memory. False when writing failed.
bool write_book_printout(const ProgramImage& image, const ByteWriter& write);

// The same printout as UTF-8 text: each byte its code page 437 character, CR LF one LF,
// a form feed kept.
bool write_book_text(const ProgramImage& image, const ByteWriter& write);

}  // namespace quire
