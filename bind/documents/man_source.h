// A manual page made into a book: its roff source (tmux.1, recognised by its .TH or .Dd)
// formatted by the system's formatter, or the page already formatted, as man gives it
// to a pager. Bold and underlined words (backspace overstrike, or SGR sequences) are in
// the book's highlight colour; the sections (NAME, SYNOPSIS, DESCRIPTION ...) and their
// subsections are the chapters, and the title is the page's own ("TMUX(1)").
#pragma once

#include <string_view>

#include "bind/documents/book_source.h"
#include "bind/documents/laid_text.h"

namespace quire {

// roff source: before any text, among requests and comments, the .TH of a page, the
// .Dd of an mdoc one, or the .so of one that is another page.
bool is_roff_page(std::string_view text);

// A formatted page: its first line names it at both ends, "TMUX(1) ... TMUX(1)".
bool looks_like_formatted_page(std::string_view text);

// The formatted page's sections as chapters.
LaidBook read_formatted_page(std::string_view text);

// The formatted page as a book (the source of a page is formatted before, on the road
// every document takes: format_manual_page).
BookSource read_manual_page(std::string_view text, const LaidLayout& layout);

}  // namespace quire
