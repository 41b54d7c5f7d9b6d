#include "bind/documents/markdown_glyphs.h"

#include <array>

namespace quire {

std::vector<Glyphs> fill_glyphs(const Glyphs& glyphs, unsigned room) {
  if (room == 0) room = 1;
  std::vector<Glyphs> lines(1);
  Glyphs word;
  unsigned used = 0;
  auto new_line = [&] {
    lines.emplace_back();
    used = 0;
  };
  auto place_word = [&] {
    while (!word.empty()) {
      unsigned gap = lines.back().empty() ? 0 : 1;
      if (used + gap + word.size() <= room) {
        if (gap) {
          Look between = word.front().look == lines.back().back().look ? word.front().look : Look::plain;
          lines.back().push_back({' ', between});
        }
        lines.back().insert(lines.back().end(), word.begin(), word.end());
        used += gap + static_cast<unsigned>(word.size());
        word.clear();
      } else if (lines.back().empty()) {  // a word longer than a line is cut
        lines.back().insert(lines.back().end(), word.begin(), word.begin() + room);
        word.erase(word.begin(), word.begin() + room);
        new_line();
      } else {
        new_line();
      }
    }
  };
  for (const Glyph& g : glyphs) {
    if (g.line_break) {
      place_word();
      new_line();
    } else if (g.breakable) {
      place_word();
    } else {
      word.push_back(g);
    }
  }
  place_word();
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

void store_byte(LineWriter& w, uint8_t b) {
  if (b == '#' || b == '~') w.raw(std::array<uint8_t, 2>{'#', b});
  else if (b == ' ') w.blanks(1);
  else w.character(b);
}

void store_glyphs(LineWriter& w, const Glyphs& glyphs) {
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
