/*
 * Cuts an info file at its separator bytes into nodes, turns each body into laid-out lines, and
 * orders the nodes as their menus lead. The steps of a read depend on one another: nodes are found
 * first, then making the chapters also fills in the menus, the index flags and the book's title,
 * and only then can the menus be walked. A text with no node headers becomes a single chapter. Two
 * separate tests tell an info file by its bytes or by its name.
 */
#include "bind/documents/info_source.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace quire {

namespace {

constexpr char separator = '\x1f';
constexpr char quote = '\x7f';       // around a node's name that holds : or ,
constexpr size_t longest_reference = 300;  // a cross-reference's label and node, at most
// How far into a file looks_like_info searches for a separator: 131072 bytes.
constexpr size_t signature_reach = size_t{128} << 10;

// The line end is left out, so a caller stepping through lines adds one to the length; `from` may
// equal the size but not pass it.
std::string_view rest_of_line(std::string_view text, size_t from) {
  const size_t end = text.find('\n', from);
  return text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
}

// What follows a separator: a form feed and the line's end are passed over.
size_t after_separator(std::string_view text, size_t at) {
  // `at` must stand on the separator. Each of the three bytes is optional, but they are taken in
  // this order only.
  ++at;
  if (at < text.size() && text[at] == '\f') ++at;
  if (at < text.size() && text[at] == '\r') ++at;
  if (at < text.size() && text[at] == '\n') ++at;
  return at;
}

bool is_node_header(std::string_view line) {
  return line.starts_with("File:") && line.find("Node:") != std::string_view::npos;
}

// A name as info compares it: without the quotes, its blanks (a menu may break a name
// across lines) one space each.
std::string plain_name(std::string_view name) {
  // Leading blanks go because nothing is added while `out` is empty. A quoted "Foo:\n  Bar" thus
  // becomes "Foo: Bar", the same as in a header, so the two can be matched.
  std::string out;
  for (char c : name) {
    if (c == quote) continue;
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (space) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Changes ASCII letters alone, so the bytes of UTF-8 characters pass through untouched.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Counts the bytes that are not UTF-8 continuations: an accented letter of two bytes counts once.
size_t characters(std::string_view utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The node a header line names: "File: grep.info,  Node: Invoking,  Next: ...".
std::string node_name(std::string_view header) {
  // The header must have passed is_node_header; without "Node:" in it, npos + 5 would wrap to a
  // small offset.
  size_t at = header.find("Node:") + 5;
  while (at < header.size() && (header[at] == ' ' || header[at] == '\t')) ++at;
  size_t end = at;
  if (at < header.size() && header[at] == quote) {
    end = header.find(quote, at + 1);
    // The closing quote stays inside the range, and plain_name strips it.
    end = end == std::string_view::npos ? header.size() : end + 1;
  } else {
    while (end < header.size() && header[end] != ',' && header[end] != '\t') ++end;
  }
  return plain_name(header.substr(at, end - at));
}

// "* Label: Node.  Description" or "* Name::  Description": where its parts stand.
struct MenuEntry {
  size_t label_from, label_to;  // the label, its quotes left out
  size_t node_from, node_to;    // the node; the label's own place for "Name::"
  size_t end;                   // where the description begins
  bool other_manual = false;    // the node is "(manual)Node"
};

// A name from `at`: quoted to the next quote, else up to a byte of `ends`.
size_t name_end(std::string_view line, size_t at, std::string_view ends) {
  // The result is one past the closing quote, or the line's size when none closes. An empty `ends`
  // runs to the end of the line.
  if (at < line.size() && line[at] == quote) {
    const size_t close = line.find(quote, at + 1);
    return close == std::string_view::npos ? line.size() : close + 1;
  }
  while (at < line.size() && ends.find(line[at]) == std::string_view::npos) ++at;
  return at;
}

// For "* Foo: Bar.  Text" the label is bytes 2 to 5, the node 7 to 10, and the description begins
// at 11, after the period. A line that lacks a colon, a label or a node is no entry and stays
// plain text.
std::optional<MenuEntry> menu_entry(std::string_view line) {
  if (!line.starts_with("* ") || line.starts_with("* Menu:")) return std::nullopt;
  MenuEntry e{};
  e.label_from = 2;
  e.label_to = name_end(line, 2, ":");
  if (e.label_to >= line.size() || e.label_to == e.label_from) return std::nullopt;
  size_t at = e.label_to + 1;
  // name_end stopped after the closing quote, so both quotes are trimmed here. The colon may
  // follow at once or after one other byte.
  if (line[e.label_from] == quote) {
    ++e.label_from;
    e.label_to = std::max(e.label_from, e.label_to - 1);
    if (line[at - 1] != ':') {
      if (at >= line.size() || line[at] != ':') return std::nullopt;
      ++at;
    }
  }
  // A second colon means "Name::", where the label names the node as well.
  if (at < line.size() && line[at] == ':') {
    e.node_from = e.label_from;
    e.node_to = e.label_to;
    e.end = at + 1;
    return e;
  }
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  e.node_from = at;
  e.other_manual = at < line.size() && line[at] == '(';
  size_t end = at;
  if (end < line.size() && line[end] == quote) {
    // Inside quotes a comma or period belongs to the name, so only the closing quote ends it.
    end = name_end(line, end, "");
  } else {
    // The node ends at a tab, a comma, or a period before a blank or the line's end.
    while (end < line.size() && line[end] != '\t' && line[end] != ',' &&
           !(line[end] == '.' && (end + 1 == line.size() || line[end + 1] == ' ' || line[end + 1] == '\t')))
      ++end;
  }
  e.node_to = end;
  if (e.node_from < e.node_to && line[e.node_from] == quote) {
    ++e.node_from;
    e.node_to = std::max(e.node_from, e.node_to - 1);
  }
  // A period or comma is passed over as a mark; a tab that ended the node stays with the
  // description.
  e.end = end < line.size() && (line[end] == '.' || line[end] == ',') ? end + 1 : end;
  if (e.node_from == e.node_to) return std::nullopt;
  return e;
}

// A marker of the index or an image, "\0\b[index\0\b]": nothing a reader reads, but an
// image's text (its picture drawn in characters) or else its description.
std::string image_text(std::string_view marker) {
  // The drawn text is preferred to the description, which stands in brackets. A backslash takes
  // the next character as it is, so an escaped quote does not end the value.
  for (std::string_view key : {"text=\"", "alt=\""}) {
    const size_t at = marker.find(key);
    if (at == std::string_view::npos) continue;
    std::string out;
    for (size_t k = at + key.size(); k < marker.size() && marker[k] != '"'; ++k) {
      if (marker[k] == '\\' && k + 1 < marker.size()) ++k;
      out += marker[k];
    }
    return key == "alt=\"" ? "[" + out + "]" : out;
  }
  return {};
}

// `index` is only ever set to true here, so the caller must start it at false.
std::string without_markers(std::string_view body, bool& index) {
  std::string out;
  out.reserve(body.size());
  for (size_t at = 0; at < body.size();) {
    const size_t nul = body.find('\0', at);
    if (nul == std::string_view::npos) {
      out.append(body.substr(at));
      break;
    }
    out.append(body.substr(at, nul - at));
    // The length 3 is given because a literal that begins with NUL would otherwise be taken as
    // empty.
    if (body.substr(nul, 3) != std::string_view("\0\b[", 3)) {
      at = nul + 1;  // a NUL alone is nothing to show
      continue;
    }
    const size_t close = body.find(std::string_view("\0\b]", 3), nul + 3);
    const std::string_view marker = body.substr(nul + 3, close == std::string_view::npos ? std::string_view::npos : close - nul - 3);
    if (marker.starts_with("index")) index = true;
    if (marker.starts_with("image")) out += image_text(marker);
    // With no closing mark, the rest of the body belongs to the marker.
    at = close == std::string_view::npos ? body.size() : close + 3;
  }
  return out;
}

// "*note Label: Node." as "see Label.", "*Note Name::" as "See Name": the words an
// info reader would follow, read as the sentence they stand in.
std::string references_as_text(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  size_t at = 0;
  for (size_t star = body.find('*'); star != std::string_view::npos; star = body.find('*', star + 1)) {
    // `at` is the first byte not yet copied; a star before it lies inside a reference already
    // rewritten.
    if (star < at || star + 6 >= body.size() || lower(std::string(body.substr(star + 1, 4))) != "note") continue;
    if (body[star + 5] != ' ' && body[star + 5] != '\n') continue;
    size_t label = star + 6;
    while (label < body.size() && (body[label] == ' ' || body[label] == '\n')) ++label;
    // Bounds the search, so that a star and "note" in running text cannot pair with a colon or
    // period pages later. Whatever is not complete within reach stays as written.
    const size_t reach = std::min(body.size(), label + longest_reference);
    // The label: quoted, or up to its colon.
    size_t label_from = label, label_to = label, p = label;
    if (p < reach && body[p] == quote) {
      const size_t close = body.substr(0, reach).find(quote, p + 1);
      if (close == std::string_view::npos) continue;
      label_from = p + 1;
      label_to = close;
      p = close + 1;
    } else {
      while (p < reach && body[p] != ':' && body[p] != '*') ++p;
      label_to = p;
    }
    if (p >= reach || body[p] != ':' || label_to == label_from) continue;
    // Right for "Name::", where both colons are dropped; the "Label: Node." form moves it past its
    // terminator below.
    size_t end = p + 2;
    char terminator = 0;
    std::string kept;  // the line ends the node's name held, so that every line stays one
    if (p + 1 >= body.size() || body[p + 1] != ':') {
      size_t q = p + 1;
      while (q < reach && (body[q] == ' ' || body[q] == '\n')) ++q;
      if (q < reach && body[q] == quote) {
        const size_t close = body.substr(0, reach).find(quote, q + 1);
        if (close == std::string_view::npos) continue;
        q = close + 1;
      }
      while (q < reach && body[q] != '.' && body[q] != ',') ++q;
      if (q >= reach) continue;
      kept.append(static_cast<size_t>(std::count(body.begin() + static_cast<std::ptrdiff_t>(p), body.begin() + static_cast<std::ptrdiff_t>(q), '\n')), '\n');
      terminator = body[q];
      end = q + 1;
    }
    // Text is copied only once a reference is known to be whole. Each `continue` above leaves `at`
    // alone, so a failed match is copied later, unchanged.
    out.append(body.substr(at, star - at));
    out += body[star + 1] == 'N' ? "See " : "see ";
    out.append(body.substr(label_from, label_to - label_from));
    if (terminator) out += terminator;
    out += kept;
    at = end;
  }
  out.append(body.substr(at));
  return out;
}

// The line must repeat one of the four marks and match the line above in characters, not bytes, so
// "====" fits a four-letter word with an accent. A blank line above is never a heading.
bool is_underline(std::string_view line, std::string_view above) {
  if (line.empty() || above.empty() || std::string_view("*=-.").find(line[0]) == std::string_view::npos) return false;
  if (line.find_first_not_of(line[0]) != std::string_view::npos) return false;
  return above.find_first_not_of(" \t") != std::string_view::npos && characters(above) == line.size();
}

std::string without_line_numbers(std::string_view line) {
  const size_t open = line.rfind("(line");
  if (open == std::string_view::npos || !line.ends_with(")")) return std::string(line);
  if (line.substr(open + 5, line.size() - open - 6).find_first_not_of(" 0123456789") != std::string_view::npos)
    return std::string(line);
  std::string out(line.substr(0, open));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Rewrites an entry without its marks: "* Foo: Bar.  Text" becomes "  Foo  Bar   Text", with
// "Text" still at column 13.
LaidLine menu_line(std::string_view line, const MenuEntry& e, int number) {
  LaidLine out{{{"  "}}, number};
  std::string label;
  for (size_t k = e.label_from; k < e.label_to; ++k)
    if (line[k] != quote) label += line[k];
  out.runs.push_back({label, true});
  std::string rest;
  // Equal starts can only mean "Name::", since a separate node begins after the label's colon.
  const bool own_name = e.node_from == e.label_from;
  if (!own_name) {
    // The node stands where it stood, the colon's place a blank.
    rest.append(e.node_from - e.label_to, ' ');
    rest.append(line.substr(e.node_from, e.node_to - e.node_from));
  }
  // The description keeps its column: the marks taken out are blanks.
  const size_t marks = own_name ? e.end - e.label_to : e.end - e.node_to;
  rest.append(marks, ' ');
  rest.append(line.substr(e.end));
  out.runs.push_back({rest, false});
  return out;
}

struct Node {
  std::string name;
  size_t from, to;  // the body, after the header line
  int line;         // of the body's first line
  // Names as plain_name gives them, filled in by chapter_of; reading_order looks them up.
  std::vector<std::string> menu;
  // Set when the body holds an index marker; its entries then stay out of `menu`.
  bool index = false;
};

// Holds a view of the text, which must outlive the object. An object is meant for one read, since
// the lists only grow and the chapters are moved out.
class InfoManual {
 public:
  explicit InfoManual(std::string_view text) : text_(text) {}

  LaidBook read() {
    find_nodes();
    if (nodes_.empty()) return whole_text();
    // Runs over all the nodes in file order, so chapters_[n] belongs to nodes_[n]; the ordering
    // below relies on both this and the menus filled in here.
    for (Node& node : nodes_) chapters_.push_back(chapter_of(node));
    LaidBook book;
    book.title = title_;
    for (const auto& [node, depth] : reading_order()) {
      chapters_[node].depth = depth;
      // The move is sound because reading_order gives each node exactly once.
      book.chapters.push_back(std::move(chapters_[node]));
    }
    return book;
  }

 private:
  void find_nodes() {
    int line = 1;
    // Line ends are counted from the last header on, not from the start each time, so a long
    // manual is counted through only once.
    size_t counted = 0;
    for (size_t at = text_.find(separator); at != std::string_view::npos;) {
      const size_t next = text_.find(separator, at + 1);
      const size_t from = after_separator(text_, at);
      const std::string_view header = rest_of_line(text_, from);
      // Stretches that are not nodes, such as the tables, are passed over. Their line ends are
      // counted at the next header, because `counted` has not moved.
      if (is_node_header(header)) {
        line += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(counted),
                                             text_.begin() + static_cast<std::ptrdiff_t>(from), '\n'));
        counted = from;
        // The min covers a header with no line end after it, where the sum would pass the node's
        // end.
        const size_t body = std::min(from + header.size() + 1, next == std::string_view::npos ? text_.size() : next);
        nodes_.push_back({node_name(header), body, next == std::string_view::npos ? text_.size() : next, line + 1, {}});
      }
      at = next;
    }
  }

  LaidChapter chapter_of(Node& node) {
    // Done on the whole body before it is split, because a reference may run across lines. The
    // markers go first and set node.index, which the loop below reads.
    const std::string body = references_as_text(without_markers(text_.substr(node.from, node.to - node.from), node.index));
    LaidChapter chapter{node.name, 0, node.line, {}};
    std::vector<std::string_view> lines;
    for (size_t at = 0; at < body.size();) {
      // These are views into `body`, so each line is copied into a string before the method
      // returns.
      std::string_view line = rest_of_line(body, at);
      at += line.size() + 1;
      if (line.ends_with('\r')) line.remove_suffix(1);
      lines.push_back(line);
    }
    for (size_t l = 0; l < lines.size(); ++l) {
      // Line l of the cleaned body stands for line l of the source, which is why
      // references_as_text puts back the line ends of a node name it drops.
      const int number = node.line + static_cast<int>(l);
      std::string_view line = lines[l];
      if (l + 1 < lines.size() && is_underline(lines[l + 1], line)) {
        // The first underlined heading in Top names the book; later ones there do not replace it.
        if (node.name == "Top" && title_.empty()) title_ = plain_name(line);
        chapter.lines.push_back({{{std::string(line), true}}, number});
        std::string rule;
        // One rule character for each mark, which is_underline has shown to equal the heading's
        // length.
        for (size_t k = 0; k < lines[l + 1].size(); ++k) rule += "\u2500";
        chapter.lines.push_back({{{rule}}, number + 1});
        ++l;
        continue;
      }
      std::string shown = node.index ? without_line_numbers(line) : std::string(line);
      // Drops a line of an index that held only a line number or blanks, while a truly empty line
      // is kept.
      if (node.index && shown.find_first_not_of(" \t") == std::string::npos && !line.empty()) continue;
      if (shown.starts_with("* Menu:")) {
        chapter.lines.push_back({{{"Menu:", true}, {shown.substr(7)}}, number});
        continue;
      }
      if (std::optional<MenuEntry> e = menu_entry(shown)) {
        // Entries of an index, or into another manual, are shown but not followed, so they do not
        // shape the reading order.
        if (!node.index && !e->other_manual) node.menu.push_back(plain_name(shown.substr(e->node_from, e->node_to - e->node_from)));
        chapter.lines.push_back(menu_line(shown, *e, number));
        continue;
      }
      chapter.lines.push_back({{{std::move(shown)}}, number});
    }
    return chapter;
  }

  // An exact match comes first; ignoring case is a fallback for menus that spell a name
  // differently.
  std::optional<size_t> node_named(const std::string& name) const {
    if (auto found = exact_.find(name); found != exact_.end()) return found->second;
    if (auto found = folded_.find(lower(name)); found != folded_.end()) return found->second;
    return std::nullopt;
  }

  // Depth first from Top through the menus; Top's own entries are the top level.
  std::vector<std::pair<size_t, unsigned>> reading_order() {
    // Going backwards lets the earliest node overwrite later ones, so of two nodes with one name
    // the first in the file is found.
    for (size_t n = nodes_.size(); n-- > 0;) {
      exact_[nodes_[n].name] = n;
      folded_[lower(nodes_[n].name)] = n;
    }
    std::vector<bool> read(nodes_.size(), false);
    std::vector<std::pair<size_t, unsigned>> order;
    // Without a Top the walk starts from the first node; read() has already dealt with an empty
    // list.
    const size_t top = node_named("Top").value_or(0);
    struct Frame {
      size_t node;
      unsigned depth;  // of the nodes its menu names
      size_t next = 0;
    };
    // An explicit stack, so the depth of the menus does not use the call stack. If Top names A and
    // B, and A names C, the order is Top 0, A 0, C 1, B 0.
    std::vector<Frame> frames{{top, 0}};
    read[top] = true;
    order.push_back({top, 0});
    while (!frames.empty()) {
      Frame& f = frames.back();
      if (f.next == nodes_[f.node].menu.size()) {
        frames.pop_back();
        continue;
      }
      std::optional<size_t> child = node_named(nodes_[f.node].menu[f.next++]);
      // A name with no node is passed over. The `read` mark stops loops between menus and keeps a
      // node at the first place that names it.
      if (!child || read[*child]) continue;
      const unsigned depth = f.depth;
      read[*child] = true;
      order.push_back({*child, depth});
      // Growing the vector may move the frames, so `f` is not used after this and is taken afresh
      // each round.
      frames.push_back({*child, depth + 1});
    }
    // Nodes that no menu leads to still belong in the book: they follow at the end in file order,
    // at the top level.
    for (size_t n = 0; n < nodes_.size(); ++n)
      if (!read[n]) order.push_back({n, 0});
    return order;
  }

  // A file with no nodes: its text as one chapter, without what an info reader hides.
  LaidBook whole_text() const {
    // Only there because without_markers asks for it; its value plays no part here.
    bool index = false;
    std::string body = without_markers(text_, index);
    std::erase(body, separator);
    LaidChapter chapter{"", 0, 1, {}};
    int number = 1;
    for (size_t at = 0; at < body.size(); ++number) {
      std::string_view line = rest_of_line(body, at);
      at += line.size() + 1;
      // The first line that is not blank serves as the subject and also stays in the text.
      if (chapter.subject.empty() && line.find_first_not_of(" \t\r") != std::string_view::npos) chapter.subject = plain_name(line);
      chapter.lines.push_back({{{std::string(line)}}, number});
    }
    LaidBook book;
    book.chapters.push_back(std::move(chapter));
    return book;
  }

  std::string_view text_;
  std::vector<Node> nodes_;
  std::vector<LaidChapter> chapters_;
  std::unordered_map<std::string, size_t> exact_, folded_;
  std::string title_;
};

}  // namespace

bool looks_like_info(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, signature_reach);
  for (size_t at = head.find(separator); at != std::string_view::npos; at = head.find(separator, at + 1)) {
    // Read from `bytes`, not `head`, so a header that crosses the search limit is still seen
    // whole.
    const std::string_view line = rest_of_line(bytes, after_separator(bytes, at));
    if (is_node_header(line) || line.starts_with("Indirect:") || line.starts_with("Tag Table:")) return true;
  }
  return false;
}

bool names_an_info_file(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = lower(slash == std::string::npos ? path : path.substr(slash + 1));
  if (name.ends_with(".info")) return true;
  const size_t dash = name.rfind(".info-");
  // At least one digit must follow, and nothing else: "find.info-12" passes, "find.info-" and
  // "find.info-a" do not.
  return dash != std::string::npos && dash + 6 < name.size() &&
         name.find_first_not_of("0123456789", dash + 6) == std::string::npos;
}

LaidBook read_info_manual(std::string_view text) { return InfoManual(text).read(); }

}  // namespace quire
