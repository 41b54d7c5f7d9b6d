// Configuration field values as book sources write them: numbers in decimal or 0x hex,
// byte lists as hex bytes, texts as their characters, the code page by its number; and a
// code page's text to and from UTF-8.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "bind/bytes.h"
#include "bind/result.h"
#include "image/config_fields.h"
#include "screen/code_page.h"

namespace quire {

// A value's bytes, or why the value was not understood.
using Parsed = Result<Bytes>;

// UTF-8 to a code page, each character to the byte whose glyph it is, and back.
Parsed to_code_page(std::string_view utf8, CodePage page);
std::string from_code_page(std::span<const uint8_t> bytes, CodePage page);

Parsed parse_hex_bytes(std::string_view text);
std::string hex_bytes(std::span<const uint8_t> bytes);

// The field's bytes, its full width, from a source value. `as_bytes`: the value is a
// hex byte list whatever the field holds (written NAME:bytes).
// Texts are in the book's code page `page`.
Parsed parse_field_value(const FieldInfo& field, std::string_view text, bool as_bytes, CodePage page);

// The source form of a stored field. `as_bytes` comes back set when only a byte list
// says exactly what is stored (a text with bytes behind its NUL).
std::string format_field_value(const FieldInfo& field, std::span<const uint8_t> stored, bool& as_bytes,
                               CodePage page);

// A text field the reader shows needs its NUL inside the field; the banner does not.
size_t longest_text(const FieldInfo& field);

}  // namespace quire
