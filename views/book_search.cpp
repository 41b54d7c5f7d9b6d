#include "views/book_search.h"

#include <algorithm>
#include <array>

#include "screen/shown_text.h"
#include "views/chapter_view.h"

namespace quire {

namespace {

// Capitals and their small letters in code page 437 beyond ASCII.
constexpr uint8_t capitals[] = {0x80, 0x8E, 0x8F, 0x90, 0x92, 0x99, 0x9A, 0xA5};
constexpr uint8_t smalls[] = {0x87, 0x84, 0x86, 0x82, 0x91, 0x94, 0x81, 0xA4};

constexpr std::array<uint8_t, 256> fold_table = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  for (size_t k = 0; k < std::size(capitals); ++k) t[capitals[k]] = smalls[k];
  return t;
}();

bool matches_at(std::span<const uint8_t> line, size_t k, const TypedText& folded) {
  for (size_t i = 0; i < folded.length; ++i)
    if (fold_case(line[k + i]) != folded.chars[i]) return false;
  return true;
}

// The cell where the text starts in the line: the first such cell forward, the last back.
std::optional<unsigned> find_in_line(std::span<const uint8_t> line, const TypedText& folded,
                                     SearchDirection direction) {
  if (folded.length > line.size()) return std::nullopt;
  const size_t last = line.size() - folded.length;
  for (size_t n = 0; n <= last; ++n) {
    size_t k = direction == SearchDirection::forward ? n : last - n;
    if (matches_at(line, k, folded)) return static_cast<unsigned>(k);
  }
  return std::nullopt;
}

void skip_line(Text& t) {
  while (t.at < t.bytes.size() && t.bytes[t.at] != 0) ++t.at;
  ++t.at;
}

// Lines `first` to `last` of a chapter (from 0, both included).
std::optional<Match> search_lines(const ProgramImage& image, const TypedText& text,
                                  unsigned chapter, long first, long last,
                                  SearchDirection direction, ShownLine& shown) {
  const ScreenOffset text_pos = chapter_text_start(image);
  last = std::min<long>(last, long{image.find_chapter(chapter).lines} - 1);
  first = std::max(first, 0L);
  std::optional<Match> found;
  if (first > last) return found;
  Text line = chapter_text(image, image.find_chapter(chapter).start);  // as the view reads it
  // Past the chapter's bytes every line reads as empty, and an empty line holds no text.
  for (long j = 0; j <= last && line.at < line.bytes.size(); ++j, skip_line(line)) {
    if (j < first) continue;
    show_line(image, line, text_pos, shown);
    std::optional<unsigned> cell = find_in_line(shown.text(), text, direction);
    if (!cell) continue;
    found = Match{chapter, static_cast<unsigned>(j), 0, *cell, text.length, shown.row_cells};
    if (direction == SearchDirection::forward) break;
  }
  return found;
}

}  // namespace

uint8_t fold_case(uint8_t c) { return fold_table[c]; }

std::optional<Match> search_book(const ProgramImage& image, std::span<const uint8_t> text,
                                 SearchStart start, SearchDirection direction) {
  const unsigned count = image.word(Field::chapter_count);
  if (text.empty() || text.size() > find_text_capacity || count == 0 || start.chapter >= count)
    return std::nullopt;
  TypedText folded;
  for (uint8_t c : text) folded.add(fold_case(c));
  constexpr long all = 0x10000;  // more than any chapter's lines
  const bool forward = direction == SearchDirection::forward;
  ShownLine shown;
  // The start's chapter from the start on, every other chapter whole, and the start's
  // chapter again up to the start.
  for (unsigned k = 0; k <= count; ++k) {
    unsigned chapter = forward ? (start.chapter + k) % count : (start.chapter + count - k % count) % count;
    long first = 0, last = all;
    if (k == 0) {
      if (forward) first = start.line; else last = start.line;
    }
    if (k == count) {
      if (forward) last = start.line - 1; else first = start.line + 1;
    }
    if (auto found = search_lines(image, folded, chapter, first, last, direction, shown)) return found;
  }
  return std::nullopt;
}

}  // namespace quire
