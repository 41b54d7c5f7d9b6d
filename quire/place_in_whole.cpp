#include "quire/place_in_whole.h"

#include <algorithm>
#include <optional>
#include <span>

namespace quire {

namespace {

using Line = std::span<const uint8_t>;

// The stored lines of chapter `c` (from 0) of `image`.
std::vector<Line> chapter_lines(const ProgramImage& image, unsigned c) {
  const ChapterEntry entry = image.find_chapter(c);
  const std::span<const uint8_t> bytes = image.bytes();
  std::vector<Line> lines;
  size_t at = entry.start;
  for (unsigned k = 0; k < entry.lines && at < bytes.size(); ++k) {
    const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), uint8_t{0});
    const size_t length = static_cast<size_t>(end - bytes.begin()) - at;
    lines.push_back(bytes.subspan(at, length));
    at += length + 1;
  }
  return lines;
}

// Lines from `top` on, as few as tell the place from others: enough to hold some text.
std::vector<Line> seen_lines(const std::vector<Line>& lines, unsigned top) {
  constexpr size_t enough = 40;  // bytes of text
  std::vector<Line> seen;
  size_t text = 0;
  for (size_t k = top; k < lines.size() && text < enough; ++k) {
    seen.push_back(lines[k]);
    text += lines[k].size();
  }
  return seen;
}

bool same(Line a, Line b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

// The first line from which `lines` hold `seen`, or none.
std::optional<unsigned> found_in(const std::vector<Line>& lines, const std::vector<Line>& seen) {
  if (seen.size() > lines.size()) return std::nullopt;
  for (size_t k = 0; k + seen.size() <= lines.size(); ++k) {
    size_t m = 0;
    while (m < seen.size() && same(lines[k + m], seen[m])) ++m;
    if (m == seen.size()) return static_cast<unsigned>(k);
  }
  return std::nullopt;
}

// The index's page over chapter `chapter` (from 1) of a volume of `count`, the bar on the
// same row where there are chapters enough above it.
void select(ReadingPlace& place, unsigned long chapter, unsigned count, unsigned row) {
  chapter = std::min<unsigned long>(std::max<unsigned long>(chapter, 1), count);
  row = static_cast<unsigned>(std::min<unsigned long>(std::max(row, 1u), chapter));
  place.index_top = static_cast<uint16_t>(chapter - row);
  place.selection_row = static_cast<uint16_t>(row);
}

// The whole book's chapter that holds `seen`, the nearest to `number` (through the book,
// from 1): its volume, chapter (from 0) and the line `seen` begins at.
struct Found {
  unsigned volume = 0, chapter = 0, line = 0;
};
std::optional<Found> nearest_holding(const std::vector<BookImage>& whole, unsigned built, const std::vector<Line>& seen,
                                     unsigned long number) {
  std::optional<Found> best;
  unsigned long best_distance = ~0UL, before = 0;
  for (unsigned v = 0; v < built && v < whole.size() && !seen.empty(); ++v) {
    const unsigned count = whole[v].word(Field::chapter_count);
    for (unsigned c = 0; c < count; ++c) {
      const unsigned long through = before + c + 1;
      const unsigned long distance = through > number ? through - number : number - through;
      if (distance >= best_distance) continue;
      if (std::optional<unsigned> at = found_in(chapter_lines(whole[v], c), seen)) {
        best = Found{v, c, *at};
        best_distance = distance;
      }
    }
    before += count;
  }
  return best;
}

}  // namespace

ReadingPlace place_in_whole(const Shelf& beginning, const ReadingPlace& place, const std::vector<BookImage>& whole,
                            unsigned built) {
  // The chapter by its number through the beginning, and the lines the reader saw of it.
  const unsigned long number = beginning.chapters_before(place.volume) + place.index_top + place.selection_row;
  const std::vector<Line> lines =
      chapter_lines(beginning.volume(place.volume), unsigned{place.index_top} + place.selection_row - 1u);
  const unsigned top = place.in_chapter_view ? place.chapter_top : 0;
  ReadingPlace out = place;
  // The lines from the top down, or a few lines further where the top ones are the
  // beginning's own (a chapter's heading, which the whole may not begin there).
  constexpr unsigned tries = 8;
  for (unsigned skip = 0; skip < tries && top + skip < lines.size(); ++skip) {
    const std::optional<Found> found = nearest_holding(whole, built, seen_lines(lines, top + skip), number);
    if (!found) continue;
    out.volume = found->volume;
    select(out, found->chapter + 1ul, whole[found->volume].word(Field::chapter_count), place.selection_row);
    out.chapter_top = static_cast<uint16_t>(place.in_chapter_view && found->line > skip ? found->line - skip : 0);
    return out;
  }
  // Not found: the same number through the book.
  unsigned v = 0;
  unsigned long before = 0;
  for (; v + 1 < built && number > before + whole[v].word(Field::chapter_count); ++v) before += whole[v].word(Field::chapter_count);
  out.volume = v;
  select(out, number - before, whole[v].word(Field::chapter_count), place.selection_row);
  return out;
}

}  // namespace quire
