/*
 * Looks a character up by binary search in one packed run of bytes: an entry count, sorted
 * entries, a count of spellings, their offsets, then the zero-ended spellings themselves. The view
 * returned points into the table, so nothing is copied.
 */
#include "bind/documents/latin_spelling.h"

#include <algorithm>

namespace quire {

namespace {

constexpr size_t entry_size = 5;  // the character in 3 bytes, its spelling's number in 2

// Lowest byte first: 34 12 read at width 2 gives 0x1234.
uint32_t number_at(std::span<const uint8_t> bytes, size_t at, size_t width) {
  uint32_t v = 0;
  for (size_t k = width; k-- > 0;) v = v << 8 | bytes[at + k];
  return v;
}

}  // namespace

std::optional<std::string_view> latin_spelling(char32_t c) {
  const std::span<const uint8_t> table = latin_spelling_table();
  if (table.size() < 4) return std::nullopt;
  const size_t count = number_at(table, 0, 4);
  const size_t entries = 4, spellings = entries + count * entry_size;
  // The entries are sorted by character: the first not below `c`.
  size_t low = 0, high = count;
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (number_at(table, entries + mid * entry_size, 3) < c) low = mid + 1;
    else high = mid;
  }
  if (low == count || number_at(table, entries + low * entry_size, 3) != c) return std::nullopt;
  const size_t number = number_at(table, entries + low * entry_size + 3, 2);
  // With 2 entries the spellings' count stands at 4 + 2 * 5 = 14; 3 offsets follow it, so the pool
  // begins at 14 + 4 + 12 = 30.
  const size_t pool = spellings + 4 + number_at(table, spellings, 4) * 4;
  const auto* text = reinterpret_cast<const char*>(table.data() + pool + number_at(table, spellings + 4 + number * 4, 4));
  return std::string_view(text);
}

}  // namespace quire
