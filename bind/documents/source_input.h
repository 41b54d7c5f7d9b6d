// Reading a book source: from a file or, for "-", standard input, and never more than a
// book source can sensibly be, so that a device that never ends (/dev/zero) is refused
// rather than read until memory runs out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "bind/documents/book_source.h"
#include "bind/result.h"

namespace quire {

// Enough for a few hundred volumes of text: what quire-bind reads of one source.
inline constexpr size_t largest_source = size_t{32} << 20;

// The source's text, or one line naming the file and what kept it from being read.
using SourceText = Result<std::string>;

// Refused past `limit` bytes. A file's bytes are read into one string of its size, with
// no copy on the way, so that a large document costs its size once.
SourceText read_source(const std::string& path, size_t limit = largest_source);

// "more than 32 MiB is too large for a book source": the refusal of a source past `limit`.
std::string too_large(size_t limit);

// A NUL byte is no text at all; where the first one stands, with its column counted
// in characters from 1.
std::optional<SourceProblem> find_nul(std::string_view text);

// How a document's bytes are read: `automatic` takes UTF-8 when the whole text is valid
// UTF-8 and Windows-1252 (which most other texts of the West are) when it is not.
enum class TextEncoding { automatic, utf8, windows_1252, latin_1 };

// --encoding's word for an encoding: utf-8, windows-1252 or latin-1.
std::optional<TextEncoding> text_encoding_named(std::string_view name);

struct DecodedText {
  std::string utf8;
  // Where the first byte that is not UTF-8 stands, and what was done: a warning when it
  // was read as Windows-1252, a problem when `strict` refused it. Empty message: valid.
  SourceProblem note{0, {}};
};

// `text` as UTF-8. A text read automatically that is not valid UTF-8 is read as
// Windows-1252 with a warning, or with `strict` refused.
DecodedText decode_text(std::string text, TextEncoding encoding, bool strict);
// The same, taking `text` over where it is UTF-8 already and leaving it as it was where it
// is read in another encoding, for its owner to let go when it may.
DecodedText decode_text_taking(std::string& text, TextEncoding encoding, bool strict);

// Whether the bytes begin with the byte-order mark of UTF-16 or UTF-32: text, however
// many NUL bytes its characters hold.
bool has_wide_byte_order_mark(std::string_view bytes);

// A text in UTF-16 or UTF-32 that begins with its byte-order mark, as UTF-8 without the
// mark (a unit that is no character, such as half a surrogate pair or an odd last byte,
// as U+FFFD); any other text as it is.
std::string utf8_of_wide_text(std::string bytes);

// The text without a UTF-8 byte-order mark in front.
std::string_view without_byte_order_mark(std::string_view text);

}  // namespace quire
