#include "bind/documents/markdown_table.h"

#include <cmark-gfm-core-extensions.h>

#include <algorithm>
#include <numeric>

namespace quire {

namespace {

struct Box {
  uint8_t left, join, right;
};
constexpr Box top{0xDA, 0xC2, 0xBF};
constexpr Box middle{0xC3, 0xC5, 0xB4};
constexpr Box bottom{0xC0, 0xC1, 0xD9};
constexpr uint8_t across = 0xC4;
constexpr uint8_t down = 0xB3;

struct Row {
  std::vector<Glyphs> cells;
  bool header;
};

unsigned cells_of(const Glyphs& g) { return static_cast<unsigned>(g.size()); }

// The widest line a cell has when nothing wraps it.
unsigned natural_width(const Glyphs& cell) {
  unsigned widest = 0;
  for (const Glyphs& line : fill_glyphs(cell, 0xFFFF)) widest = std::max(widest, cells_of(line));
  return widest;
}

// Shares of `available` cells for columns that want `wanted` each: those that want less
// than an equal share have all they want, the others split what is left evenly.
std::vector<unsigned> shares(const std::vector<unsigned>& wanted, unsigned available) {
  std::vector<unsigned> width(wanted.size(), 0);
  std::vector<bool> settled(wanted.size(), false);
  unsigned left = available;
  size_t open = wanted.size();
  for (bool changed = true; changed && open > 0;) {
    changed = false;
    unsigned share = left / static_cast<unsigned>(open);
    for (size_t c = 0; c < wanted.size(); ++c)
      if (!settled[c] && wanted[c] <= share) {
        width[c] = wanted[c];
        left -= width[c];
        settled[c] = true;
        --open;
        changed = true;
      }
  }
  unsigned extra = open ? left % open : 0;
  for (size_t c = 0; c < wanted.size(); ++c)
    if (!settled[c]) width[c] = left / static_cast<unsigned>(open) + (extra ? (--extra, 1) : 0);
  return width;
}

// Every column as wide as its longest word when the table has room for that, and the
// rest shared out toward each column's widest line; else even words are cut. A word
// claims at most half again an equal share, so that one long address does not squeeze
// the other columns into a word a row.
std::vector<unsigned> column_widths(const std::vector<unsigned>& natural, std::vector<unsigned> word,
                                    unsigned available) {
  if (std::accumulate(natural.begin(), natural.end(), 0u) <= available) return natural;
  const unsigned claim = std::max(available / static_cast<unsigned>(natural.size()) * 3 / 2, 1u);
  for (unsigned& w : word) w = std::min(w, claim);
  unsigned words = std::accumulate(word.begin(), word.end(), 0u);
  if (words > available) {
    std::vector<unsigned> width = shares(natural, available - static_cast<unsigned>(natural.size()));
    for (unsigned& w : width) ++w;  // a cell at least
    return width;
  }
  std::vector<unsigned> more(natural.size());
  for (size_t c = 0; c < natural.size(); ++c) more[c] = natural[c] - word[c];
  std::vector<unsigned> width = shares(more, available - words);
  for (size_t c = 0; c < natural.size(); ++c) width[c] += word[c];
  return width;
}

// The longest run of cells a cell's text has between blanks and breaks.
unsigned longest_word(const Glyphs& cell) {
  unsigned longest = 0, run = 0;
  for (const Glyph& g : cell) {
    run = g.breakable || g.line_break ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

void rule(Glyphs& line, const Box& box, const std::vector<unsigned>& width) {
  line.push_back({box.left});
  for (size_t c = 0; c < width.size(); ++c) {
    line.insert(line.end(), width[c] + 2, Glyph{across});
    line.push_back({c + 1 == width.size() ? box.right : box.join});
  }
}

Glyphs trimmed(Glyphs g) {
  while (!g.empty() && g.back().breakable) g.pop_back();
  size_t lead = 0;
  while (lead < g.size() && g[lead].breakable) ++lead;
  g.erase(g.begin(), g.begin() + static_cast<long>(lead));
  return g;
}

}  // namespace

std::optional<std::vector<Bytes>> draw_table(cmark_node* table, MarkdownText& text, unsigned indent,
                                             unsigned width) {
  const size_t columns = std::max<size_t>(cmark_gfm_extensions_get_table_columns(table), 1);
  const uint8_t* align = cmark_gfm_extensions_get_table_alignments(table);
  std::vector<Row> rows;
  for (cmark_node* r = cmark_node_first_child(table); r; r = cmark_node_next(r)) {
    Row row{{}, cmark_gfm_extensions_get_table_row_is_header(r) != 0};
    for (cmark_node* c = cmark_node_first_child(r); c && row.cells.size() < columns; c = cmark_node_next(c))
      row.cells.push_back(trimmed(text.inlines(c, row.header ? Look::bright : Look::plain)));
    row.cells.resize(columns);
    rows.push_back(std::move(row));
  }
  const unsigned frame = 3 * static_cast<unsigned>(columns) + 1;
  if (indent + frame + columns > width) return std::nullopt;
  std::vector<unsigned> natural(columns, 1), word(columns, 1);
  for (const Row& row : rows)
    for (size_t c = 0; c < columns; ++c) {
      natural[c] = std::max(natural[c], natural_width(row.cells[c]));
      word[c] = std::max(word[c], longest_word(row.cells[c]));
    }
  std::vector<unsigned> widths = column_widths(natural, word, width - indent - frame);

  std::vector<Glyphs> drawn;
  drawn.emplace_back();
  rule(drawn.back(), top, widths);
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<std::vector<Glyphs>> filled;
    size_t height = 1;
    for (size_t c = 0; c < columns; ++c) {
      filled.push_back(fill_glyphs(rows[r].cells[c], widths[c]));
      height = std::max(height, filled.back().size());
    }
    for (size_t l = 0; l < height; ++l) {
      Glyphs line{{down}};
      for (size_t c = 0; c < columns; ++c) {
        Glyphs cell = l < filled[c].size() ? filled[c][l] : Glyphs();
        unsigned pad = widths[c] - std::min(widths[c], cells_of(cell));
        unsigned before = align && align[c] == 'r' ? pad : align && align[c] == 'c' ? pad / 2 : 0;
        line.insert(line.end(), before + 1, Glyph{' '});
        line.insert(line.end(), cell.begin(), cell.end());
        line.insert(line.end(), pad - before + 1, Glyph{' '});
        line.push_back({down});
      }
      drawn.push_back(std::move(line));
    }
    if (rows[r].header && r + 1 < rows.size()) {
      drawn.emplace_back();
      rule(drawn.back(), middle, widths);
    }
  }
  drawn.emplace_back();
  rule(drawn.back(), bottom, widths);

  std::vector<Bytes> lines;
  for (const Glyphs& g : drawn) {
    LineWriter w;
    w.blanks(indent);
    store_glyphs(w, g);
    lines.push_back(w.finish());
  }
  return lines;
}

}  // namespace quire
