#include "bind/documents/man_source.h"

#include <algorithm>
#include <cctype>
#include <optional>


namespace quire {

namespace {

constexpr size_t roff_reach = size_t{64} << 10;  // a page's macros before its .TH
constexpr char escape = '\x1b';

std::string_view line_at(std::string_view text, size_t& at) {
  size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(at, end - at);
  at = end + 1;
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// .de, .de1, .dei, .am ...: a macro defined, its body up to "..".
bool begins_a_definition(std::string_view line) {
  for (std::string_view name : {".de", ".am", ".ig"})
    if (line.starts_with(name) && (line.size() == 3 || line[3] == ' ' || line[3] == '\t' || line[3] == '1' || line[3] == 'i'))
      return true;
  return false;
}

bool is_request(std::string_view line, std::string_view name) {
  return line.starts_with(name) && (line.size() == name.size() || line[name.size()] == ' ' || line[name.size()] == '\t');
}

size_t utf8_size(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

struct Cell {
  std::string_view ch;  // one character's UTF-8
  bool highlighted;
};

// The words a formatter marks for a terminal: overstruck (X\bX bold, _\bX underlined) or
// in SGR sequences. Either way they are the book's highlight, and no mark shows.
class MarkedLines {
 public:
  std::vector<Cell> cells(std::string_view line) {
    std::vector<Cell> out;
    bool overstrike = false;
    for (size_t at = 0; at < line.size();) {
      const auto b = static_cast<unsigned char>(line[at]);
      if (b == static_cast<unsigned char>(escape)) {
        at = after_escape(line, at);
        continue;
      }
      if (b == '\b') {
        overstrike = !out.empty();
        ++at;
        continue;
      }
      if ((b < ' ' && b != '\t') || b == 0x7F) {
        ++at;
        continue;
      }
      const std::string_view ch = line.substr(at, std::min(utf8_size(b), line.size() - at));
      at += ch.size();
      if (overstrike) {
        overstrike = false;
        Cell& under = out.back();
        // _ under a letter underlines it; a letter over itself is bold; any other pair
        // (+ and o, a bullet) shows what was struck last.
        if (ch != "_") under.ch = ch;
        under.highlighted = true;
        continue;
      }
      out.push_back({ch, bold_ || underline_ || italic_ || reverse_});
    }
    return out;
  }

 private:
  size_t after_escape(std::string_view line, size_t at) {
    if (at + 1 >= line.size()) return line.size();
    if (line[at + 1] == '[') {
      size_t end = at + 2;
      while (end < line.size() && (line[end] < 0x40 || line[end] > 0x7E)) ++end;
      if (end < line.size() && line[end] == 'm') sgr(line.substr(at + 2, end - at - 2));
      return end + 1;
    }
    if (line[at + 1] == ']') {  // an operating system command: a link, a title
      for (size_t end = at + 2; end < line.size(); ++end) {
        if (line[end] == '\a') return end + 1;
        if (line[end] == escape && end + 1 < line.size() && line[end + 1] == '\\') return end + 2;
      }
      return line.size();
    }
    return at + 2;
  }

  void sgr(std::string_view params) {
    std::vector<int> codes;
    int code = 0;
    for (char c : params) {
      if (c == ';' || c == ':') {
        codes.push_back(code);
        code = 0;
      } else if (c >= '0' && c <= '9') {
        code = std::min(code * 10 + (c - '0'), 1000);
      }
    }
    codes.push_back(code);
    for (size_t k = 0; k < codes.size(); ++k) {
      switch (codes[k]) {
        case 0: bold_ = underline_ = italic_ = reverse_ = false; break;
        case 1: bold_ = true; break;
        case 3: italic_ = true; break;
        case 4: underline_ = true; break;
        case 7: reverse_ = true; break;
        case 22: bold_ = false; break;
        case 23: italic_ = false; break;
        case 24: underline_ = false; break;
        case 27: reverse_ = false; break;
        case 38: case 48: case 58:  // a colour's own numbers follow
          if (k + 1 < codes.size()) k += codes[k + 1] == 5 ? 2 : codes[k + 1] == 2 ? 4 : 0;
          break;
        default: break;
      }
    }
  }

  bool bold_ = false, underline_ = false, italic_ = false, reverse_ = false;
};

struct PageLine {
  std::string plain;
  std::vector<Cell> cells;
  bool dropped = false;
  std::optional<unsigned> hang = std::nullopt;  // a paragraph joined: where its rows begin
};

size_t length_of(const PageLine& line) {
  size_t n = line.cells.size();
  while (n > 0 && line.cells[n - 1].ch == " ") --n;
  return n;
}

size_t indent_of(const std::string& plain) {
  const size_t at = plain.find_first_not_of(' ');
  return at == std::string::npos ? plain.size() : at;
}

bool blank(const std::string& plain) { return plain.find_first_not_of(" \t") == std::string::npos; }

// Every visible cell is highlighted.
bool all_highlighted(const PageLine& line) {
  bool any = false;
  for (const Cell& c : line.cells) {
    if (c.ch == " " || c.ch == "\t") continue;
    if (!c.highlighted) return false;
    any = true;
  }
  return any;
}

std::vector<std::string> words(const std::string& plain) {
  std::vector<std::string> out;
  for (size_t at = plain.find_first_not_of(' '); at != std::string::npos; at = plain.find_first_not_of(' ', at)) {
    const size_t end = std::min(plain.find(' ', at), plain.size());
    out.push_back(plain.substr(at, end - at));
    at = end;
  }
  return out;
}

// "TMUX(1)": a name and its section in parentheses.
bool names_a_page(const std::string& word) {
  const size_t open = word.find('(');
  return open > 0 && open != std::string::npos && word.size() > open + 2 && word.back() == ')' &&
         word.find_first_of("()", open + 1) == word.size() - 1;
}

// The line that heads a formatted page: its name at both ends.
// The parts stand apart by wide gaps, a name may hold a blank ("CALLGRIND CONTROL(1)").
std::optional<std::string> page_header(const std::string& plain) {
  if (indent_of(plain) > 0) return std::nullopt;
  std::string end = plain;
  while (!end.empty() && end.back() == ' ') end.pop_back();
  const size_t first_gap = end.find("  "), last_gap = end.rfind("  ");
  if (first_gap == std::string::npos) return std::nullopt;
  const std::string name = end.substr(0, first_gap);
  if (!names_a_page(name) || end.substr(last_gap + 2) != name) return std::nullopt;
  return name;
}

std::string collapsed(const std::string& plain) {
  std::string out;
  for (const std::string& w : words(plain)) out += (out.empty() ? "" : " ") + w;
  return out;
}

LaidLine laid_line(const PageLine& line, int number) {
  LaidLine out{{}, number, line.hang};
  for (const Cell& c : line.cells) {
    if (out.runs.empty() || out.runs.back().highlighted != c.highlighted) out.runs.push_back({{}, c.highlighted});
    out.runs.back().text.append(c.ch);
  }
  return out;
}

class FormattedPage {
 public:
  explicit FormattedPage(std::string_view text) {
    MarkedLines marks;
    for (size_t at = 0; at < text.size();) {
      PageLine line;
      line.cells = marks.cells(line_at(text, at));
      for (const Cell& c : line.cells) {
        line.plain.append(c.ch == "\t" ? std::string_view(" ") : c.ch);
        highlighted_ = highlighted_ || c.highlighted;
      }
      lines_.push_back(std::move(line));
    }
  }

  LaidBook read() {
    drop_header_and_footer();
    refill_when_wider_than(laid_text_width());
    LaidBook book;
    book.title = title_;
    for (size_t l = 0; l < lines_.size(); ++l) {
      const PageLine& line = lines_[l];
      if (line.dropped) continue;
      const int number = static_cast<int>(l + 1);
      if (is_section(l)) {
        book.chapters.push_back({collapsed(line.plain), 0, number, {}});
      } else if (is_subsection(l)) {
        book.chapters.push_back({collapsed(line.plain), 1, number, {}});
      } else if (book.chapters.empty()) {
        if (blank(line.plain)) continue;
        book.chapters.push_back({title_.empty() ? collapsed(line.plain) : title_, 0, number, {}});
      }
      book.chapters.back().lines.push_back(laid_line(line, number));
    }
    return book;
  }

 private:
  // The header names the page; it and the footer, as often as a paged page repeats
  // them, are the frame around the text, not the text.
  void drop_header_and_footer() {
    auto first = std::find_if(lines_.begin(), lines_.end(), [](const PageLine& l) { return !blank(l.plain); });
    if (first == lines_.end()) return;
    std::optional<std::string> name = page_header(first->plain);
    if (!name) return;
    title_ = *name;
    header_width_ = length_of(*first);
    const std::string header = first->plain;
    auto last = std::find_if(lines_.rbegin(), lines_.rend(), [](const PageLine& l) { return !blank(l.plain); });
    std::string footer;
    if (&*last != &*first && indent_of(last->plain) == 0 && last->plain.find("   ") != std::string::npos)
      footer = last->plain;
    for (PageLine& line : lines_)
      if (line.plain == header || (!footer.empty() && line.plain == footer)) line.dropped = true;
  }

  // A page formatted wider than the book's text (man formats it for the terminal it
  // pages in) has its paragraphs joined again, to be folded to the book's width: the
  // lines the formatter broke because the next word did not fit, and that word's line
  // indented as the rest of its paragraph. A line ended short (an example, a list) stays.
  void refill_when_wider_than(size_t width) {
    // The header spans the formatter's width, its name's end at the right margin.
    size_t widest = header_width_;
    if (widest == 0)
      for (const PageLine& line : lines_)
        if (!line.dropped) widest = std::max(widest, length_of(line));
    if (widest <= width) return;
    for (size_t l = 0; l < lines_.size(); ++l) {
      if (lines_[l].dropped || blank(lines_[l].plain) || is_section(l) || is_subsection(l)) continue;
      PageLine& paragraph = lines_[l];
      size_t hang = 0;
      for (size_t next = l + 1; next < lines_.size(); ++next) {
        PageLine& line = lines_[next];
        if (line.dropped || blank(line.plain) || is_section(next) || is_subsection(next)) break;
        const size_t indent = indent_of(line.plain);
        if (next == l + 1) hang = indent;
        const size_t word = std::min(line.plain.find(' ', indent), line.plain.size()) - indent;
        if (indent != hang || indent < indent_of(paragraph.plain) || length_of(lines_[next - 1]) + 1 + word <= widest) break;
        join(paragraph, line, indent);
        l = next;
      }
      if (paragraph.hang) paragraph.hang = static_cast<unsigned>(hang);
    }
  }

  // `line` after `paragraph`, a blank between them, or none where a hyphen broke a word.
  static void join(PageLine& paragraph, PageLine& line, size_t indent) {
    while (!paragraph.cells.empty() && paragraph.cells.back().ch == " ") paragraph.cells.pop_back();
    const size_t n = paragraph.cells.size();
    const bool broken_word = n >= 2 && paragraph.cells[n - 1].ch == "-" && std::isalpha(static_cast<unsigned char>(paragraph.cells[n - 2].ch[0])) &&
                             indent < line.plain.size() && std::islower(static_cast<unsigned char>(line.plain[indent]));
    if (broken_word) paragraph.cells.pop_back();
    else paragraph.cells.push_back({" ", false});
    paragraph.cells.insert(paragraph.cells.end(), line.cells.begin() + static_cast<std::ptrdiff_t>(indent), line.cells.end());
    paragraph.hang = 0;
    line.dropped = true;
  }

  // A heading stands at the margin, highlighted where the page highlights anything.
  bool is_section(size_t l) const {
    const PageLine& line = lines_[l];
    return !blank(line.plain) && indent_of(line.plain) == 0 && (!highlighted_ || all_highlighted(line));
  }

  // A subsection's heading stands three columns in, after a blank line or its section's
  // heading; unhighlighted, the text under it is indented further.
  bool is_subsection(size_t l) const {
    const PageLine& line = lines_[l];
    if (blank(line.plain) || indent_of(line.plain) != 3 || l == 0) return false;
    if (!blank(lines_[l - 1].plain) && !is_section(l - 1)) return false;
    if (highlighted_) return all_highlighted(line);
    for (size_t next = l + 1; next < lines_.size(); ++next)
      if (!blank(lines_[next].plain)) return indent_of(lines_[next].plain) > 3;
    return false;
  }

  std::vector<PageLine> lines_;
  bool highlighted_ = false;  // the page marks any words at all
  size_t header_width_ = 0;
  std::string title_;
};

}  // namespace

bool is_roff_page(std::string_view text) {
  const std::string_view head = text.substr(0, roff_reach);
  bool defining = false;  // within a macro's definition, up to its ".."
  for (size_t at = 0; at < head.size();) {
    const std::string_view line = line_at(head, at);
    if (defining) {
      defining = !line.starts_with("..");
      continue;
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    // .so: a page that is another's, read from the manual's folder (man3/queue.3).
    if (is_request(line, ".TH") || is_request(line, ".Dd") || is_request(line, ".so")) return true;
    defining = begins_a_definition(line);
    // Requests, macros, escapes (\{ and \} around a condition's requests) and comments
    // may come first; any text before the page begins says it is no page.
    if (line.starts_with('.') || line.starts_with('\'') || line.starts_with('\\')) continue;
    return false;
  }
  return false;
}

// Only the text's head is looked at, as for a page's source: a text of one long line is
// not made cells whole to find that it is no page.
bool looks_like_formatted_page(std::string_view text) {
  const std::string_view head = text.substr(0, roff_reach);
  MarkedLines marks;
  for (size_t at = 0; at < head.size();) {
    std::string plain;
    for (const Cell& c : marks.cells(line_at(head, at))) plain.append(c.ch == "\t" ? std::string_view(" ") : c.ch);
    if (blank(plain)) continue;
    return page_header(plain).has_value();
  }
  return false;
}

LaidBook read_formatted_page(std::string_view text) { return FormattedPage(text).read(); }

BookSource read_manual_page(std::string_view text, const LaidLayout& layout) {
  return book_of_laid_text(read_formatted_page(text), layout);
}

}  // namespace quire
