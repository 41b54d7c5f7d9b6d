#include "bind/documents/table_bounds.h"

#include <optional>

namespace quire {

namespace {

struct Line {
  std::string_view text;  // without its end
  std::string_view end;   // "\n", "\r\n", "\r" or nothing
};

std::vector<Line> lines_of(std::string_view doc) {
  std::vector<Line> out;
  for (size_t start = 0; start < doc.size();) {
    // Looked for byte by byte: find_first_of asks after each byte whether it is in the set.
    size_t end = start;
    while (end < doc.size() && doc[end] != '\n' && doc[end] != '\r') ++end;
    size_t next = end == doc.size() ? end : end + (doc.substr(end, 2) == "\r\n" ? 2 : 1);
    out.push_back({doc.substr(start, end - start), doc.substr(end, next - end)});
    start = next;
  }
  return out;
}

// The row without the blanks, quote marks and list markers in front of it and the
// blanks behind: a table in a quote or a list item is a table too. It stays a part of
// `line`, empty at its end where nothing is left.
std::string_view row_of(std::string_view line) {
  line.remove_prefix(std::min(line.find_first_not_of(" \t>"), line.size()));
  if (line.size() > 1 && (line[0] == '-' || line[0] == '*' || line[0] == '+') && line[1] == ' ')
    line = row_of(line.substr(2));
  size_t to = line.find_last_not_of(" \t");
  return line.substr(0, to == std::string_view::npos ? 0 : to + 1);
}

bool blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// Where each unescaped | of a row stands.
std::vector<size_t> pipes_of(std::string_view row, size_t most) {
  std::vector<size_t> out;
  for (size_t k = 0; k < row.size() && out.size() < most; ++k) {
    if (row[k] == '\\') ++k;
    else if (row[k] == '|') out.push_back(k);
  }
  return out;
}

// The cells of a row as the table extension counts them: a | in front and one behind
// close no cell.
size_t cells_of(std::string_view row) {
  if (row.empty()) return 0;
  std::vector<size_t> pipes = pipes_of(row, row.size());
  size_t cells = pipes.size() + 1;
  if (!pipes.empty() && pipes.front() == 0) --cells;
  if (!pipes.empty() && pipes.back() == row.size() - 1 && row.size() > 1) --cells;
  return cells;
}

// A delimiter row: cells of dashes, each with a colon or none at either end.
bool is_delimiter_row(std::string_view row) {
  if (row.empty() || row.find('-') == std::string_view::npos) return false;
  for (char c : row)
    if (c != '|' && c != '-' && c != ':' && c != ' ' && c != '\t') return false;
  return row.find('|') != std::string_view::npos || row.find_first_not_of("-: \t") == std::string_view::npos;
}

bool opens_or_closes_a_fence(std::string_view line) {
  size_t from = line.find_first_not_of(' ');
  return from != std::string_view::npos && from < 4 &&
         (line.substr(from).starts_with("```") || line.substr(from).starts_with("~~~"));
}

// The line cut behind its last cell that is read: its most_table_cells-th |.
std::string_view cut(std::string_view line, size_t& cuts) {
  const size_t lead = static_cast<size_t>(row_of(line).data() - line.data());
  std::vector<size_t> pipes = pipes_of(line.substr(lead), most_table_cells + 1);
  if (pipes.size() <= most_table_cells) return line;
  ++cuts;
  return line.substr(0, lead + pipes[most_table_cells - 1] + 1);
}

}  // namespace

BoundedMarkdown bound_tables(std::string_view markdown) {
  BoundedMarkdown out;
  out.text.reserve(markdown.size());
  const std::vector<Line> lines = lines_of(markdown);
  bool in_fence = false;
  for (size_t l = 0; l < lines.size(); ++l) {
    if (opens_or_closes_a_fence(lines[l].text)) in_fence = !in_fence;
    const bool table = !in_fence && l + 1 < lines.size() && is_delimiter_row(row_of(lines[l + 1].text)) &&
                       !blank(lines[l].text) && cells_of(row_of(lines[l].text)) == cells_of(row_of(lines[l + 1].text));
    if (!table) {
      out.text.append(lines[l].text).append(lines[l].end);
      continue;
    }
    // The header, the delimiter row and the rows up to the first blank line.
    const size_t first = l;
    const size_t header = cells_of(row_of(lines[l].text));
    const size_t columns = std::min(header, most_table_cells);
    if (header > most_table_cells - 1) out.columns[static_cast<int>(first) + 1] = header;
    size_t cuts = 0, rows_dropped = 0, cells = 0, bytes = 0;
    for (; l < lines.size() && !blank(lines[l].text); ++l) {
      cells += columns;
      bytes += lines[l].text.size() + lines[l].end.size();
      if (cells > most_table_cells_in_all + bytes) ++rows_dropped;
      else out.text.append(cut(lines[l].text, cuts));
      out.text.append(lines[l].end);
    }
    if (l < lines.size()) out.text.append(lines[l].text).append(lines[l].end);
    if (cuts == 0 && rows_dropped == 0) continue;
    std::string what = cuts ? std::to_string(cuts) + (cuts == 1 ? " row" : " rows") + " cut after " +
                                  std::to_string(most_table_cells) + " cells, more than a screen shows"
                            : std::string();
    if (rows_dropped)
      what += (what.empty() ? "" : "; ") + std::to_string(rows_dropped) + (rows_dropped == 1 ? " row" : " rows") +
              " left out: its " + std::to_string(bytes) + " bytes would make " + std::to_string(cells) + " cells";
    out.warnings.push_back({static_cast<int>(first) + 1, "the table is too large to read whole: " + what, 0, true});
  }
  return out;
}

}  // namespace quire
