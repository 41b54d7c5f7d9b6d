#include "bind/documents/table_bounds.h"

#include <optional>

#include "bind/documents/source_lines.h"

namespace quire {

namespace {

// A line of the document: where it begins, its text without its end, and its end.
struct Line {
  size_t start;
  std::string_view text;
  std::string_view end;  // "\n", "\r\n", "\r" or nothing
  size_t next() const { return start + text.size() + end.size(); }
};

// The line at `start`, or nothing past the document's end. Lines are read one at a
// time, so that a document of many short lines costs no list of them.
std::optional<Line> line_at(std::string_view doc, size_t start) {
  if (start >= doc.size()) return std::nullopt;
  const size_t end = line_end(doc, start);
  size_t next = end == doc.size() ? end : end + (doc.substr(end, 2) == "\r\n" ? 2 : 1);
  return Line{start, doc.substr(start, end - start), doc.substr(end, next - end)};
}

// The bounded text, made only once a line must change: until then it is the document
// itself, and no copy of it is held.
class BoundedText {
 public:
  BoundedText(std::string_view doc, std::optional<std::string>& cut) : doc_(doc), cut_(cut) {}
  // A stretch of the document as it is.
  void keep(size_t from, size_t to) {
    if (cut_) cut_->append(doc_.substr(from, to - from));
  }
  // What stands at `from` in place of the document's own bytes there.
  void put(size_t from, std::string_view other) {
    if (!cut_) {
      cut_.emplace();
      cut_->reserve(doc_.size());
      cut_->append(doc_.substr(0, from));
    }
    cut_->append(other);
  }

 private:
  std::string_view doc_;
  std::optional<std::string>& cut_;
};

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
  out.source = markdown;
  BoundedText text(markdown, out.cut);
  bool in_fence = false;
  size_t number = 0;  // of `line`, from 0
  std::optional<Line> line = line_at(markdown, 0);
  const auto advance = [&] {
    line = line_at(markdown, line->next());
    ++number;
  };
  while (line) {
    if (opens_or_closes_a_fence(line->text)) in_fence = !in_fence;
    const std::optional<Line> below = line_at(markdown, line->next());
    const bool table = !in_fence && below && is_delimiter_row(row_of(below->text)) && !blank(line->text) &&
                       cells_of(row_of(line->text)) == cells_of(row_of(below->text));
    if (!table) {
      text.keep(line->start, line->next());
      line = below;  // read once
      ++number;
      continue;
    }
    // The header, the delimiter row and the rows up to the first blank line.
    const size_t first = number;
    const size_t header = cells_of(row_of(line->text));
    const size_t columns = std::min(header, most_table_cells);
    if (header > most_table_cells - 1) out.columns[static_cast<int>(first) + 1] = header;
    size_t cuts = 0, rows_dropped = 0, cells = 0, bytes = 0;
    for (; line && !blank(line->text); advance()) {
      cells += columns;
      bytes += line->text.size() + line->end.size();
      const size_t end = line->start + line->text.size();
      if (cells > most_table_cells_in_all + bytes) {
        ++rows_dropped;
        text.put(line->start, {});
      } else if (const std::string_view row = cut(line->text, cuts); row.size() < line->text.size()) {
        text.put(line->start, row);
      } else {
        text.keep(line->start, end);
      }
      text.keep(end, line->next());
    }
    if (line) {  // the blank line that ends the table
      text.keep(line->start, line->next());
      advance();
    }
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
