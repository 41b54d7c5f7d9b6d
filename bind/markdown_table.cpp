/*
 * Draws a table node as framed lines of stored text. Cells are turned into glyphs through the
 * caller's MarkdownText and trimmed; column widths are then settled from the widest cells, and
 * fill_glyphs() fits each cell to its column. A row is as high as its tallest cell, and rule()
 * draws the lines at the top, at the bottom and under a header. The result is nullopt when the
 * width cannot give each column one cell.
 */
#include "bind/markdown_table.h"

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

// Columns that want more than the table has are given equal shares of what is left
// once the narrower ones have all they want.
std::vector<unsigned> column_widths(const std::vector<unsigned>& natural, unsigned available) {
  std::vector<unsigned> width(natural.size(), 0);
  std::vector<bool> settled(natural.size(), false);
  unsigned left = available;
  size_t open = natural.size();
  for (bool changed = true; changed && open > 0;) {
    changed = false;
    // `share` is fixed for a pass and a column settles for no more than that, so `left` cannot
    // fall below zero. What narrow columns leave over raises the share, hence another pass. With
    // wants of 3, 20 and 30 in 40 cells, the first settles; 37 remain for two, and the odd cell
    // goes to the earlier one: 3, 19, 18.
    unsigned share = left / static_cast<unsigned>(open);
    for (size_t c = 0; c < natural.size(); ++c)
      if (!settled[c] && natural[c] <= share) {
        width[c] = std::max(natural[c], 1u);
        left -= width[c];
        settled[c] = true;
        --open;
        changed = true;
      }
  }
  unsigned extra = open ? left % open : 0;
  for (size_t c = 0; c < natural.size(); ++c)
    if (!settled[c]) width[c] = left / static_cast<unsigned>(open) + (extra ? (--extra, 1) : 0);
  return width;
}

void rule(Glyphs& line, const Box& box, const std::vector<unsigned>& width) {
  line.push_back({box.left});
  for (size_t c = 0; c < width.size(); ++c) {
    // The 2 extra cells match the blank on either side of a cell's text, so the joins meet the
    // upright bars of the rows.
    line.insert(line.end(), width[c] + 2, Glyph{across});
    line.push_back({c + 1 == width.size() ? box.right : box.join});
  }
}

// Breakable blanks at the ends would count as text and upset the alignment; the others stay.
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
  // Two blanks and a bar for each column, plus the first bar: 3 columns take 10 cells and need a
  // width of at least 13 at indent 0. The check below also keeps `available` from wrapping round.
  const unsigned frame = 3 * static_cast<unsigned>(columns) + 1;
  if (indent + frame + columns > width) return std::nullopt;
  std::vector<unsigned> natural(columns, 1);
  for (const Row& row : rows)
    for (size_t c = 0; c < columns; ++c) natural[c] = std::max(natural[c], natural_width(row.cells[c]));
  const unsigned available = width - indent - frame;
  std::vector<unsigned> widths = std::accumulate(natural.begin(), natural.end(), 0u) <= available
                                     ? natural
                                     : column_widths(natural, available);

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
        // With 5 spare cells, centring puts 2 before the text and 3 after; right alignment puts
        // all 5 before.
        unsigned before = align && align[c] == 'r' ? pad : align && align[c] == 'c' ? pad / 2 : 0;
        line.insert(line.end(), before + 1, Glyph{' '});
        line.insert(line.end(), cell.begin(), cell.end());
        line.insert(line.end(), pad - before + 1, Glyph{' '});
        line.push_back({down});
      }
      drawn.push_back(std::move(line));
    }
    // A header in the last row gets no middle line, as the bottom one follows at once.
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
