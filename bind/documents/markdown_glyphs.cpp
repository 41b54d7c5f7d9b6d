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
std::vector<Glyphs> fill_glyphs(const Glyphs& glyphs, unsigned room) {
  if (room == 0) room = 1;
  // Each line has room for a full line at once, but never more than there is to fill.
  const size_t line_room = std::min<size_t>(room, glyphs.size());
  std::vector<Glyphs> lines(1);
  lines.back().reserve(line_room);
  unsigned used = 0;
  auto new_line = [&] {
    lines.emplace_back().reserve(line_room);
    used = 0;
  };
  auto place_word = [&](Glyphs::const_iterator from, Glyphs::const_iterator to) {
    while (from != to) {
      const auto length = static_cast<size_t>(to - from);
      unsigned gap = lines.back().empty() ? 0 : 1;
      if (used + gap + length <= room) {
        if (gap) {
          Look between = from->look == lines.back().back().look ? from->look : Look::plain;
          lines.back().push_back({' ', between});
        }
        lines.back().insert(lines.back().end(), from, to);
        used += gap + static_cast<unsigned>(length);
        from = to;
      } else if (lines.back().empty()) {  // a word longer than a line is broken
        const auto take = static_cast<long>(word_break(from, room));
        lines.back().insert(lines.back().end(), from, from + take);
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
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

void store_glyphs(LineWriter& w, const Glyphs& glyphs) {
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
