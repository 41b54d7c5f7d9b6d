// A Markdown document with its tables bounded before cmark reads them. cmark's table
// extension takes time in the square of a row's cells, and it makes every cell the
// header names in every row, however short the row: a few bytes can ask for millions
// of cells. A row is cut after more cells than any screen shows, and a table's rows
// after a number of cells that no book shows either; a line cut stays a line (a row cut
// away stays as an empty one), so that every place in the source keeps its line.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bind/documents/book_source.h"

namespace quire {

// No text row holds a table of more columns than this (each takes 4 cells at least).
inline constexpr size_t most_table_cells = 64;
// The cells of one table, its header's columns by its rows, that are read beyond one
// for each byte of it: a table that writes its cells out is read whole.
inline constexpr size_t most_table_cells_in_all = size_t{1} << 18;

struct BoundedMarkdown {
  std::string_view source;         // the document as given
  std::optional<std::string> cut;  // the document with its tables cut, where one was
  // What cmark reads: the document itself unless a table was cut.
  std::string_view text() const { return cut ? std::string_view(*cut) : source; }
  std::vector<SourceProblem> warnings;  // one for each table cut, at its first line
  std::map<int, size_t> columns;        // a table whose header was cut: its columns, by its line
};

// The result points into `markdown`: keep it while the result is used.
BoundedMarkdown bound_tables(std::string_view markdown);

}  // namespace quire
