#include "bind/documents/markdown_glyphs.h"

#include <algorithm>
#include <array>

#include "bind/documents/word_breaks.h"

namespace quire {

namespace {

// How much of a word longer than `room` the row takes: up to the last place it may
// break that fits, else the room.
size_t word_break(Glyphs::const_iterator word, unsigned room) {
  for (size_t k = room; k-- > 1;)
    if (breaks_after(word[static_cast<long>(k)].byte)) return k + 1;
  return room;
}

}  // namespace

// A word is a run of the input between blanks: it is placed from a cursor into it, so
// that a word of any length costs its length once.
void fill_glyphs(const Glyphs& glyphs, unsigned room, FilledLines& lines) {
  if (room == 0) room = 1;
  Glyphs& cells = lines.cells;
  cells.clear();
  lines.starts.assign(1, 0);
  // Room for every glyph and a blank between words at most.
  cells.reserve(glyphs.size());
  const auto line_empty = [&] { return cells.size() == lines.starts.back(); };
  unsigned used = 0;
  auto new_line = [&] {
    lines.starts.push_back(cells.size());
    used = 0;
  };
  auto place_word = [&](Glyphs::const_iterator from, Glyphs::const_iterator to) {
    while (from != to) {
      const auto length = static_cast<size_t>(to - from);
      unsigned gap = line_empty() ? 0 : 1;
      if (used + gap + length <= room) {
        if (gap) {
          Look between = from->look == cells.back().look ? from->look : Look::plain;
          cells.push_back({' ', between});
        }
        cells.insert(cells.end(), from, to);
        used += gap + static_cast<unsigned>(length);
        from = to;
      } else if (line_empty()) {  // a word longer than a line is broken
        const auto take = static_cast<long>(word_break(from, room));
        cells.insert(cells.end(), from, from + take);
        from += take;
        new_line();
      } else {
        new_line();
      }
    }
  };
  auto word = glyphs.begin();
  for (auto g = glyphs.begin(); g != glyphs.end(); ++g) {
    if (g->line_break) {
      place_word(word, g);
      new_line();
      word = g + 1;
    } else if (g->breakable) {
      place_word(word, g);
      word = g + 1;
    }
  }
  place_word(word, glyphs.end());
  if (lines.size() > 1 && line_empty()) lines.starts.pop_back();
}

std::vector<Glyphs> fill_glyphs(const Glyphs& glyphs, unsigned room) {
  FilledLines filled;
  fill_glyphs(glyphs, room, filled);
  std::vector<Glyphs> lines;
  lines.reserve(filled.size());
  for (size_t k = 0; k < filled.size(); ++k) {
    const std::span<const Glyph> line = filled.line(k);
    lines.emplace_back(line.begin(), line.end());
  }
  return lines;
}

void store_glyphs(LineWriter& w, std::span<const Glyph> glyphs) {
  w.reserve(glyphs.size() + 8);  // a cell a byte, and a few colour codes
  Look look = Look::plain;
  for (const Glyph& g : glyphs) {
    if (g.look != look) {
      if (g.look == Look::code) {
        w.raw(std::array<uint8_t, 2>{'#', code_colour});
      } else {
        if (look != Look::plain || g.look == Look::plain) w.raw(std::array<uint8_t, 2>{'#', '1'});
        if (g.look == Look::bright) w.raw(std::array<uint8_t, 2>{'#', 'B'});
      }
      look = g.look;
    }
    store_byte(w, g.byte);
  }
}

}  // namespace quire
