// Configuration field values as book sources write them: numbers in decimal or 0x hex,
// byte lists as hex bytes, texts as their characters; and code page 437 text to and
// from UTF-8.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "bind/bytes.h"
#include "bind/result.h"
#include "image/config_fields.h"

namespace quire {

// A value's bytes, or why the value was not understood.
using Parsed = Result<Bytes>;

// UTF-8 to code page 437, each character to the byte whose glyph it is.
Parsed encode_cp437(std::string_view utf8);
std::string decode_cp437(std::span<const uint8_t> bytes);

Parsed parse_hex_bytes(std::string_view text);
std::string hex_bytes(std::span<const uint8_t> bytes);

// The field's bytes, its full width, from a source value. `as_bytes`: the value is a
// hex byte list whatever the field holds (written NAME:bytes).
Parsed parse_field_value(const FieldInfo& field, std::string_view text, bool as_bytes);

// The source form of a stored field. `as_bytes` comes back set when only a byte list
// says exactly what is stored (a text with bytes behind its NUL).
std::string format_field_value(const FieldInfo& field, std::span<const uint8_t> stored, bool& as_bytes);

// A text field the reader shows needs its NUL inside the field; the banner does not.
size_t longest_text(const FieldInfo& field);

}  // namespace quire
