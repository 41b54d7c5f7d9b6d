// How ICU spells a character in Latin letters, looked up in a table the build wrote
// (bind/latin_spellings.cpp): no transliterator is made while quire or quire-bind run,
// so a character costs a lookup whatever its script.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quire {

// The table's bytes, carried in the program.
std::span<const uint8_t> latin_spelling_table();

// The character in plain letters (code page 437's first 128), or nothing where ICU has
// no such spelling for it.
std::optional<std::string_view> latin_spelling(char32_t c);

}  // namespace quire
