/*
 * Turns a parsed HTML tree into Markdown, keeping for each line written the source line it stands
 * for. html_as_markdown parses, then a MarkdownWriter walks the nodes in document order: node()
 * picks a handler by tag, inline handlers gather escaped text in one buffer, and block handlers
 * flush that buffer as lines behind the prefixes of the open lists and quotes. The blank line
 * after a block is owed, not written at once, and the next block pays it. Headings the caller asks
 * for at given ids, and a title heading, are put in on the way.
 */
#include "bind/documents/html_markdown.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace quire {

namespace {

// Below this depth of elements the structure no longer shows: the text is read as it
// stands, without recursion.
constexpr int deepest_structure = 200;
// A table of more columns than this, or of one, was laid out for a screen, not read as
// a table: its cells are read as blocks.
constexpr size_t most_drawn_columns = 12;

bool is_html_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool is_ascii_punctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

bool one_of(std::string_view tag, std::initializer_list<std::string_view> tags) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

std::string_view tag_of(const GumboElement& e) {
  if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
  GumboStringPiece name = e.original_tag;
  gumbo_tag_from_original_text(&name);
  return std::string_view(name.data ? name.data : "", name.data ? name.length : 0);
}

const char* attribute(const GumboElement& e, const char* name) {
  const GumboAttribute* a = gumbo_get_attribute(&e.attributes, name);
  return a ? a->value : nullptr;
}

// Elements that show nothing a reader of the text needs.
bool left_out(std::string_view tag) {
  return one_of(tag, {"script", "style", "template", "svg", "canvas", "iframe", "object", "embed", "select",
                      "datalist", "textarea", "input", "noembed", "frameset", "map"});
}

// The attribute counts by its presence, whatever its value. Style is compared without white space
// and in lower case, so "Display : None" is found as display:none.
bool hidden(const GumboElement& e) {
  if (attribute(e, "hidden")) return true;
  const char* style = attribute(e, "style");
  if (!style) return false;
  std::string s;
  for (const char* c = style; *c; ++c)
    if (!is_html_space(*c)) s.push_back(*c >= 'A' && *c <= 'Z' ? static_cast<char>(*c + 32) : *c);
  return s.find("display:none") != std::string::npos || s.find("visibility:hidden") != std::string::npos;
}

bool is_block(std::string_view tag) {
  return one_of(tag, {"p", "div", "section", "article", "main", "header", "footer", "nav", "aside", "figure",
                      "figcaption", "address", "center", "details", "summary", "form", "fieldset", "legend",
                      "caption", "hgroup", "body", "html", "noscript", "dialog", "search", "tr", "td", "th",
                      "tbody", "thead", "tfoot", "colgroup", "frame", "h1", "h2", "h3", "h4", "h5", "h6", "ul",
                      "ol", "menu", "dir", "li", "dl", "dt", "dd", "blockquote", "pre", "listing", "xmp",
                      "plaintext", "table", "hr"});
}

std::vector<GumboNode*> children_of(GumboNode* n) {
  std::vector<GumboNode*> out;
  if (n->type != GUMBO_NODE_ELEMENT && n->type != GUMBO_NODE_TEMPLATE && n->type != GUMBO_NODE_DOCUMENT) return out;
  const GumboVector& v = n->type == GUMBO_NODE_DOCUMENT ? n->v.document.children : n->v.element.children;
  for (unsigned k = 0; k < v.length; ++k) out.push_back(static_cast<GumboNode*>(v.data[k]));
  return out;
}

bool is_element(GumboNode* n) { return n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE; }

int line_of(GumboNode* n) {
  if (is_element(n)) return static_cast<int>(n->v.element.start_pos.line);
  if (n->type == GUMBO_NODE_DOCUMENT) return 1;
  return static_cast<int>(n->v.text.start_pos.line);
}

// The text of `n` and all below it, without recursion: line breaks as `br`, images as
// their alt text, what is left out left out.
std::string text_below(GumboNode* n, bool keep_breaks) {
  std::string out;
  std::vector<GumboNode*> todo{n};
  while (!todo.empty()) {
    GumboNode* at = todo.back();
    todo.pop_back();
    if (at->type == GUMBO_NODE_TEXT || at->type == GUMBO_NODE_WHITESPACE || at->type == GUMBO_NODE_CDATA) {
      out += at->v.text.text;
      continue;
    }
    if (!is_element(at)) continue;
    const std::string_view tag = tag_of(at->v.element);
    if (left_out(tag) || hidden(at->v.element) || tag == "title") continue;
    if (tag == "br") out += keep_breaks ? '\n' : ' ';
    if (tag == "img")
      if (const char* alt = attribute(at->v.element, "alt")) out += alt;
    std::vector<GumboNode*> below = children_of(at);
    todo.insert(todo.end(), below.rbegin(), below.rend());
  }
  return out;
}

std::string collapsed(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (!is_html_space(c)) out.push_back(c);
    else if (!out.empty() && out.back() != ' ') out.push_back(' ');
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

size_t longest_run(std::string_view text, char c) {
  size_t longest = 0, run = 0;
  for (char x : text) longest = std::max(longest, run = x == c ? run + 1 : 0);
  return longest;
}

// A link's address as a Markdown destination in angle brackets.
std::string destination(std::string_view href) {
  // Angle brackets let the address hold spaces, but a line end would break it, so line ends are
  // dropped, and brackets and backslashes in it are escaped.
  std::string out = "<";
  for (char c : href) {
    if (c == '\n' || c == '\r') continue;
    if (c == '<' || c == '>' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + ">";
}

bool has_scheme(std::string_view href) {
  // The part before the colon must be made of scheme characters: mailto:x has a scheme, while
  // notes/a:b has none because of its slash.
  size_t colon = href.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  return std::all_of(href.begin(), href.begin() + static_cast<long>(colon), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
  });
}

// The letters and digits of a heading, lower case, without the number in front: two
// headings that say the same ("Current process", "1.3.2. Current process").
std::string letters_of(std::string_view heading) {
  std::string out;
  for (char c : heading) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80) out.push_back(c);
    if (c >= 'A' && c <= 'Z') out.push_back(static_cast<char>(c + 32));
  }
  // "1.3.2. Current process" becomes 132currentprocess, then currentprocess. A heading of digits
  // alone, such as 1984, keeps them, or it would be left empty.
  const size_t words = out.find_first_not_of("0123456789");
  return words == std::string::npos ? out : out.substr(words);
}

struct Container {
  std::string first, rest;  // the prefix of its first line, and of every other
  bool item = false;        // a list item
  bool used = false;
};

// Serves one read(), which moves its results out. Inline text waits in inline_ until a block takes
// it; a handler that writes lines flushes first, then calls begin_block and emit_line, and leaves
// gap_ at blank for the block that follows.
class MarkdownWriter {
 public:
  explicit MarkdownWriter(const HtmlReading& reading) : reading_(reading) {}

  HtmlAsMarkdown read(GumboNode* document) {
    heading_at("");
    block_children(document, 0);
    title_heading();  // a document of no body
    flush();
    return {0, std::move(out_), std::move(lines_), std::move(title_)};
  }

 private:
  enum class Gap { none, blank };

  // --- the Markdown written, line by line ---

  void emit_line(std::string_view text, int line) {
    // Outermost first. A quote in a list item gives "- > a" for its first line and "  > b" for the
    // next, since each prefix turns from first to rest once written.
    for (Container& c : containers_) {
      out_ += c.used ? c.rest : c.first;
      c.used = true;
    }
    out_ += text;
    out_ += '\n';
    lines_.push_back(line);
  }

  void begin_block(int line) {
    given_heading_.clear();
    if (gap_ == Gap::blank && !lines_.empty()) {
      std::string prefix;
      for (const Container& c : containers_) prefix += c.used ? c.rest : c.first;
      while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
      // Trailing spaces are gone from the prefix: a blank line inside a quote is ">", and one
      // inside a list item under way is empty.
      out_ += prefix + '\n';
      lines_.push_back(line);
    }
    gap_ = Gap::none;
  }

  void open(std::string first, std::string rest, bool item, int line) {
    flush();
    // The blank line is written before the container is added, so it carries the outer prefixes
    // and not the new marker.
    if (gap_ == Gap::blank) begin_block(line);
    containers_.push_back({std::move(first), std::move(rest), item});
    gap_ = Gap::none;
  }

  void close(int line) {
    flush();
    if (!containers_.back().used) emit_line("", line);  // an empty item still shows its marker
    containers_.pop_back();
    gap_ = Gap::blank;
  }

  // --- inline text, gathered until its block ends ---

  bool inline_blank() const { return inline_.find_first_not_of(" \n\\") == std::string::npos; }

  void space() {
    if (!inline_.empty() && inline_.back() != ' ' && inline_.back() != '\n') inline_.push_back(' ');
  }

  void visible(int line) {
    if (inline_blank()) inline_line_ = line;
  }

  // White space runs shrink to one space, and each punctuation mark gets a backslash: "a  *b"
  // gathers as "a \*b". wrapped() and heading() rely on this pairing to see punctuation at the
  // ends of a text.
  void text(std::string_view s, int line) {
    for (char c : s) {
      if (is_html_space(c)) {
        space();
        continue;
      }
      visible(line);
      if (is_ascii_punctuation(c)) inline_.push_back('\\');
      inline_.push_back(c);
    }
  }

  // The gathered text as a paragraph (or as the lines of one, where `br` broke it).
  void flush() {
    std::string text = taken_inline();
    if (text.empty()) return;
    begin_block(inline_line_);
    for (size_t start = 0; start < text.size();) {
      size_t end = std::min(text.find('\n', start), text.size());
      emit_line(text.substr(start, end - start), inline_line_);
      start = end + 1;
    }
    gap_ = Gap::blank;
  }

  std::string taken_inline() {
    // Counted even when the text turns out blank, because the positions in inline_ that wrapped()
    // remembers are void from here on.
    ++flushes_;
    std::string text = std::exchange(inline_, {});
    if (text.find_first_not_of(" \n\\") == std::string::npos) return {};
    // A break at either end breaks nothing: a backslash at a paragraph's end would show.
    size_t from = text.find_first_not_of(" \n");
    text.erase(0, from);
    // A backslash with another before it is escaped text and stays: "a\" is cut to "a", while
    // "a\\" is kept whole.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' ||
                             (text.back() == '\\' && (text.size() < 2 || text[text.size() - 2] != '\\'))))
      text.pop_back();
    std::string lines;
    for (size_t k = 0; k < text.size(); ++k) {
      if (text[k] == '\n') {
        while (!lines.empty() && lines.back() == ' ') lines.pop_back();
        lines.push_back('\n');
        while (k + 1 < text.size() && text[k + 1] == ' ') ++k;
      } else {
        lines.push_back(text[k]);
      }
    }
    return lines;
  }

  // The inline text the children of `n` add, wrapped in `open` and `close` where they
  // hold text and the marks can hold it (emphasis next to a punctuation mark may not).
  void wrapped(GumboNode* n, int depth, std::string_view open, std::string_view close, bool emphasis) {
    const size_t start = inline_.size();
    const unsigned flushes = flushes_;
    inline_children(n, depth);
    // If a block or a given heading flushed while the children were read, start no longer points
    // at their text, so it is left unmarked.
    if (flushes != flushes_) return;
    std::string inner = inline_.substr(start);
    // Spaces at the ends move outside the marks, since "** x **" is not read as bold: " x "
    // becomes " **x** ".
    const size_t first = inner.find_first_not_of(' ');
    if (first == std::string::npos) return;
    const size_t last = inner.find_last_not_of(' ');
    std::string core = inner.substr(first, last - first + 1);
    // Emphasis may fail to open or close beside punctuation, so a bold "(x)" is left as "\(x\)".
    // Links pass false and skip this test, as their brackets have no such limit.
    if (emphasis && (core.front() == '\\' || core.find('\n') != std::string::npos ||
                     (core.size() >= 2 && core[core.size() - 2] == '\\')))
      return;
    inline_.resize(start);
    inline_ += inner.substr(0, first);
    inline_ += open;
    inline_ += core;
    inline_ += close;
    inline_ += inner.substr(last + 1);
  }

  void code_span(GumboNode* n) {
    std::string code = collapsed(text_below(n, false));
    if (code.empty()) return;
    visible(line_of(n));
    if (flat_ > 0) {  // a table cell ends at a bar, even in code
      std::string barred;
      for (char c : code) barred += c == '|' ? std::string("\\|") : std::string(1, c);
      code = barred;
    }
    // The fence must be longer than the runs of backticks inside: a``b gets three. Padding keeps a
    // backtick at the edge apart from the fence, and Markdown takes one space off each end again.
    const std::string fence(longest_run(code, '`') + 1, '`');
    const bool pad = code.front() == '`' || code.back() == '`';
    inline_ += fence + (pad ? " " : "") + code + (pad ? " " : "") + fence;
  }

  void link(GumboNode* n, int depth) {
    const char* href = attribute(n->v.element, "href");
    const std::string_view to = href ? std::string_view(href) : std::string_view();
    // With no address, one inside the same page or a script, the link gives its text alone. Under
    // only_links_out so does a relative address such as ch2.html.
    const bool noted = !to.empty() && !to.starts_with('#') && !to.starts_with("javascript:") &&
                       (!reading_.only_links_out || has_scheme(to));
    if (!noted) return inline_children(n, depth);
    wrapped(n, depth, "[", "](" + destination(to) + ")", false);
  }

  // --- the elements ---

  void given_heading(const std::string& heading) {
    flush();
    // A given heading has no source line of its own, so it takes that of the last line written, or
    // 1 at the start.
    begin_block(lines_.empty() ? 1 : lines_.back());
    emit_line(heading, lines_.empty() ? 1 : lines_.back());
    gap_ = Gap::blank;
    // Set after begin_block, which clears it.
    given_heading_ = letters_of(heading);
  }

  void heading_at(const std::string& id) {
    auto found = reading_.headings_at.find(id);
    if (found == reading_.headings_at.end()) return;
    for (const std::string& heading : found->second) given_heading(heading);
  }

  // The head, and so the title, is read before the body.
  void title_heading() {
    if (reading_.title_heading == 0 || title_given_) return;
    title_given_ = true;
    given_heading(std::string(static_cast<size_t>(reading_.title_heading), '#') + " " +
                  markdown_escaped(title_ ? *title_ : reading_.untitled));
  }

  void anchors(const GumboElement& e) {
    // A heading found here flushes the text gathered so far and so ends its paragraph, even in the
    // middle of a link or of emphasis.
    if (reading_.headings_at.empty()) return;
    for (const char* name : {"id", "name"})
      if (const char* id = attribute(e, name); id && *id) heading_at(id);
  }

  // Whether `n` is shown at all; the title is kept aside.
  bool shown(GumboNode* n) {
    // Does more than answer: it keeps the title and writes the headings given at the element's id,
    // so it must be called no more than once for a node.
    if (n->type == GUMBO_NODE_COMMENT) return false;
    if (!is_element(n)) return true;
    const GumboElement& e = n->v.element;
    const std::string_view tag = tag_of(e);
    if (tag == "title") {
      if (!title_ && e.children.length > 0) {
        std::string title = collapsed(text_below(static_cast<GumboNode*>(e.children.data[0]), false));
        if (!title.empty()) title_ = title;
      }
      return false;
    }
    if (left_out(tag) || hidden(e)) return false;
    anchors(e);
    return true;
  }

  void block_children(GumboNode* n, int depth) {
    for (GumboNode* child : children_of(n)) node(child, depth + 1);
  }

  void inline_children(GumboNode* n, int depth) {
    // A count and not a flag, since these calls nest: the end of a link within a heading must not
    // end the heading's flat reading.
    ++flat_;
    block_children(n, depth);
    --flat_;
  }

  void node(GumboNode* n, int depth) {
    if (!shown(n)) return;
    if (!is_element(n)) {
      if (n->type != GUMBO_NODE_DOCUMENT) text(n->v.text.text, line_of(n));
      return;
    }
    if (depth > deepest_structure) return text(text_below(n, false), line_of(n));
    const std::string_view tag = tag_of(n->v.element);
    const int line = line_of(n);
    if (tag == "body") title_heading();
    if (tag == "br") {
      // A break before any text, or where all must fit on one line, is only a space; elsewhere a
      // backslash at the line's end makes Markdown break there.
      if (flat_ > 0 || inline_blank()) space();
      else inline_ += "\\\n";
      return;
    }
    if (tag == "img") {
      if (const char* alt = attribute(n->v.element, "alt")) text(alt, line);
      return;
    }
    // Spaces on both sides keep neighbours apart: two divs "a" and "b" in a cell read as "a b".
    // Lists, tables and code blocks lose their form here too, as this test comes before their
    // handlers.
    if (flat_ > 0 && is_block(tag)) {
      space();
      block_children(n, depth);
      space();
      return;
    }
    if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') return heading(n, depth, tag[1] - '0');
    if (one_of(tag, {"ul", "ol", "menu", "dir"})) return list(n, depth, tag == "ol");
    if (one_of(tag, {"blockquote", "dd"})) {
      open("> ", "> ", false, line);
      block_children(n, depth);
      return close(line);
    }
    if (tag == "dt") {
      flush();
      wrapped(n, depth, "**", "**", true);
      return flush();
    }
    if (one_of(tag, {"pre", "listing", "xmp", "plaintext"})) return code_block(n);
    if (tag == "table") return table(n, depth);
    if (tag == "hr") {
      flush();
      begin_block(line);
      emit_line("***", line);
      gap_ = Gap::blank;
      return;
    }
    if (is_block(tag)) {
      flush();
      block_children(n, depth);
      return flush();
    }
    if (one_of(tag, {"strong", "b"})) return wrapped(n, depth, "**", "**", true);
    if (one_of(tag, {"em", "i", "cite", "dfn", "var"})) return wrapped(n, depth, "*", "*", true);
    if (one_of(tag, {"code", "kbd", "samp", "tt"})) return code_span(n);
    if (tag == "a") return link(n, depth);
    if (tag == "q") {
      text("\u201C", line);
      inline_children(n, depth);
      return text("\u201D", line);
    }
    block_children(n, depth);  // span, font, abbr and the rest: their text as it runs
  }

  void heading(GumboNode* n, int depth, int level) {
    flush();
    inline_children(n, depth);
    const int line = inline_line_;
    std::string text = taken_inline();
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.empty()) return;
    level += reading_.heading_shift;
    // Compared before begin_block, which would clear given_heading_. The text is already taken, so
    // a repeat vanishes without a trace.
    if (!given_heading_.empty() && letters_of(text) == given_heading_) return;  // said by the heading given just before
    begin_block(line);
    // Markdown has six levels: an h5 shifted by 2 comes to 7 and is written as a bold paragraph,
    // or a plain one where punctuation at an end could keep the marks from working.
    if (level <= 6) emit_line(std::string(static_cast<size_t>(level), '#') + " " + text, line);
    else emit_line(text.front() == '\\' || (text.size() >= 2 && text[text.size() - 2] == '\\') ? text : "**" + text + "**", line);
    gap_ = Gap::blank;
  }

  void list(GumboNode* n, int depth, bool ordered) {
    long number = 1;
    // Text that is no number reads as 0. CommonMark takes at most nine digits in a marker, and a
    // bound of eight leaves room to count up from it.
    if (const char* start = attribute(n->v.element, "start")) number = std::clamp(std::atol(start), 0L, 99999999L);
    // A list right under an item's text needs no blank line, which would part its items.
    if (!containers_.empty() && containers_.back().item && (!ordered || number == 1)) {
      // An ordered list that starts elsewhere than at 1 keeps its blank line, since CommonMark
      // lets only a list from 1 interrupt a paragraph.
      flush();
      gap_ = Gap::none;
    }
    std::string rest;  // the indent of the last item's text
    bool items = false;
    for (GumboNode* child : children_of(n)) {
      const bool item = is_element(child) && tag_of(child->v.element) == "li";
      if (!item && !items) {
        node(child, depth + 1);
        continue;
      }
      if (!item) {  // text or a list standing between items belongs to the item before
        // White space between two items would otherwise open an empty container, for which close()
        // writes a line.
        if (child->type == GUMBO_NODE_WHITESPACE || child->type == GUMBO_NODE_COMMENT) continue;
        open(rest, rest, true, line_of(child));
        node(child, depth + 1);
        close(line_of(child));
        continue;
      }
      // The item does not go through node(), so it is checked here. Headings given at its id thus
      // come before its marker, and a hidden item uses up no number.
      if (!shown(child)) continue;
      std::string marker = ordered ? std::to_string(number++) + ". " : "- ";
      // As wide as the marker: "9. " needs three spaces and "10. " four, or later lines would fall
      // out of the item.
      rest.assign(marker.size(), ' ');
      if (items) {
        flush();
        gap_ = Gap::none;
      }
      open(marker, rest, true, line_of(child));
      block_children(child, depth + 1);
      close(line_of(child));
      items = true;
    }
    flush();
    gap_ = Gap::blank;
  }

  void code_block(GumboNode* n) {
    flush();
    std::string code = text_below(n, true);
    if (code.starts_with('\n')) code.erase(0, 1);
    while (!code.empty() && (code.back() == '\n' || code.back() == '\r')) code.pop_back();
    if (code.find_first_not_of(" \t\r\n") == std::string::npos) return;
    int line = line_of(n);
    const std::string fence(std::max<size_t>(3, longest_run(code, '`') + 1), '`');
    begin_block(line);
    emit_line(fence, line);
    for (size_t start = 0; start <= code.size();) {
      size_t end = std::min(code.find('\n', start), code.size());
      std::string_view row = std::string_view(code).substr(start, end - start);
      if (row.ends_with('\r')) row.remove_suffix(1);
      emit_line(row, ++line);
      start = end + 1;
    }
    emit_line(fence, line);
    gap_ = Gap::blank;
  }

  // --- tables ---

  struct Row {
    std::vector<GumboNode*> cells;
    int line;
  };

  void rows_of(GumboNode* n, std::vector<Row>& rows, std::vector<GumboNode*>& captions) {
    for (GumboNode* child : children_of(n)) {
      if (!is_element(child) || hidden(child->v.element)) continue;
      const std::string_view tag = tag_of(child->v.element);
      if (one_of(tag, {"thead", "tbody", "tfoot"})) rows_of(child, rows, captions);
      if (tag == "caption") captions.push_back(child);
      if (tag != "tr") continue;
      Row row{{}, line_of(child)};
      for (GumboNode* cell : children_of(child))
        if (is_element(cell) && one_of(tag_of(cell->v.element), {"td", "th"}) && !hidden(cell->v.element))
          row.cells.push_back(cell);
      if (!row.cells.empty()) rows.push_back(std::move(row));
    }
  }

  static size_t span_of(GumboNode* cell) {
    const char* span = attribute(cell->v.element, "colspan");
    // Held to 1 through 13: nonsense and 0 count as 1, and 13 alone already puts the table past
    // most_drawn_columns, so a huge value cannot swell the sums.
    return span ? static_cast<size_t>(std::clamp(std::atol(span), 1L, static_cast<long>(most_drawn_columns) + 1)) : 1;
  }

  static bool holds_a_table(GumboNode* n) {
    std::vector<GumboNode*> todo = children_of(n);
    while (!todo.empty()) {
      GumboNode* at = todo.back();
      todo.pop_back();
      if (!is_element(at)) continue;
      if (tag_of(at->v.element) == "table") return true;
      std::vector<GumboNode*> below = children_of(at);
      todo.insert(todo.end(), below.begin(), below.end());
    }
    return false;
  }

  std::string cell_text(GumboNode* cell, int depth) {
    flush();
    inline_children(cell, depth);
    std::string text = taken_inline();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
  }

  void table(GumboNode* n, int depth) {
    flush();
    std::vector<Row> rows;
    std::vector<GumboNode*> captions;
    rows_of(n, rows, captions);
    size_t columns = 0;
    for (const Row& row : rows) {
      size_t width = 0;
      for (GumboNode* cell : row.cells) width += span_of(cell);
      columns = std::max(columns, width);
    }
    // A table without rows has width 0 and goes this way too, so past this point there is at least
    // one row to draw.
    if (columns < 2 || columns > most_drawn_columns || holds_a_table(n)) {
      block_children(n, depth);  // a table that lays out a page: its cells as blocks
      return flush();
    }
    for (GumboNode* caption : captions) node(caption, depth + 1);
    flush();
    // Rows are gathered before the first is written, because reading a cell can itself write
    // lines, when a heading is given at an id inside it; those must not land between two rows.
    std::vector<std::pair<std::string, int>> drawn;
    for (const Row& row : rows) {
      std::string line = "|";
      size_t width = 0;
      for (GumboNode* cell : row.cells) {
        line += " " + cell_text(cell, depth + 2) + " |";
        // A spanned column gets an empty cell: a colspan of 3 gives "| x | | |".
        for (size_t k = 1; k < span_of(cell) && width + k < columns; ++k) line += " |";
        width += span_of(cell);
      }
      for (; width < columns; ++width) line += " |";
      drawn.emplace_back(std::move(line), row.line);
    }
    begin_block(drawn.front().second);
    for (size_t r = 0; r < drawn.size(); ++r) {
      emit_line(drawn[r].first, drawn[r].second);
      // A Markdown table needs a head and a rule under it, so the first row becomes the head,
      // whether its cells are th or td.
      if (r == 0) {
        std::string rule = "|";
        for (size_t c = 0; c < columns; ++c) rule += " --- |";
        emit_line(rule, drawn[r].second);
      }
    }
    gap_ = Gap::blank;
  }

  const HtmlReading& reading_;
  std::vector<Container> containers_;
  std::string out_;
  std::vector<int> lines_;
  std::optional<std::string> title_;
  // What the last block asks for before the next one. begin_block pays it, so a text that ends
  // with a paragraph has no blank line after it.
  Gap gap_ = Gap::none;
  std::string inline_;
  int inline_line_ = 1;
  unsigned flushes_ = 0;
  int flat_ = 0;  // inside a heading or a table cell: blocks read as inline text
  std::string given_heading_;  // the letters of a heading given by `headings_at` just written
  bool title_given_ = false;
};

}  // namespace

// Each mark is escaped, needed or not: "C++" gives "C\+\+". White space is left as it stands, so a
// line end in the text stays one.
std::string markdown_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (is_ascii_punctuation(c)) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

HtmlAsMarkdown html_as_markdown(std::string_view html, const HtmlReading& reading) {
  // Must live until read() returns, as the writer walks its nodes in place.
  ParsedHtml parsed(html);
  if (!parsed.document()) {
    HtmlAsMarkdown refused;
    refused.too_deep_at = parsed.too_deep_at();
    return refused;
  }
  return MarkdownWriter(reading).read(parsed.document());
}

}  // namespace quire
