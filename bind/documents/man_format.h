// A manual page's roff source formatted by the system's own formatter (man -l, else
// groff, else mandoc), run as a program of its own, never through a shell, and given a
// few seconds: the page as it would show in a terminal of the book's text width, its
// bold and underlined words as the formatter marks them.
#pragma once

#include <string>
#include <string_view>

#include "bind/result.h"

namespace quire {

Result<std::string> format_manual_page(std::string_view roff, unsigned width);

}  // namespace quire
