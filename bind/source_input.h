// Reading a book source: from a file or, for "-", standard input, and never more than a
// book source can sensibly be, so that a device that never ends (/dev/zero) is refused
// rather than read until memory runs out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "bind/book_source.h"
#include "bind/result.h"

namespace quire {

// Enough for a few hundred volumes of text.
inline constexpr size_t largest_source = size_t{32} << 20;

// The source's text, or one line naming the file and what kept it from being read.
using SourceText = Result<std::string>;

SourceText read_source(const std::string& path);

// A NUL byte is no text at all; where the first one stands, with its column counted
// in characters from 1.
std::optional<SourceProblem> find_nul(std::string_view text);

// The text without a UTF-8 byte-order mark in front.
std::string_view without_byte_order_mark(std::string_view text);

}  // namespace quire
