// A chapter as the printer receives it: the heading of rules, title and chapter number,
// then each stored line in print form (codes dropped, runs as blanks, controls as _),
// every line ended by CR LF, and a form feed behind the chapter when asked for.
#pragma once

#include <span>

#include "image/image_writer.h"

namespace quire {

// A stored line or the title in print form, up to its NUL.
void append_print_form(Bytes& out, std::span<const uint8_t> stored);

// Chapter `chapter` (from 0) as printed with this margin and form feed setting.
void append_printout(Bytes& out, const ProgramImage& image, unsigned chapter, uint16_t left_margin,
                     bool form_feed);

// Every chapter with the book's stored print defaults (left_margin, form_feeds).
Bytes book_printout(const ProgramImage& image);

}  // namespace quire
