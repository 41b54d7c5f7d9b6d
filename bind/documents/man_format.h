// A manual page's roff source formatted by the system's own formatter (man -l, else
// groff, else mandoc), run as a program of its own, never through a shell, and given a
// few seconds: the page as it would show in a terminal of the book's text width, its
// bold and underlined words as the formatter marks them.
#pragma once

#include <string>
#include <string_view>

#include "bind/result.h"

namespace quire {

// `folder` is the manual's own (/usr/share/man for man1/tmux.1), where the page's .so
// requests name other pages from; empty for standard input.
Result<std::string> format_manual_page(std::string_view roff, unsigned width, const std::string& folder = {});

}  // namespace quire
