/*
 * Walks the top-level nodes of a parsed Markdown document once and turns them into chapters of
 * stored lines, keeping the source line of each beside it. Inline content first becomes cells of
 * code page 437 bytes; fill() breaks these into lines and emit() appends them to the last chapter.
 * The steps share the settings read so far, a blank line owed before the next output, and a list
 * marker waiting for a first line. emit() needs a chapter to exist, so read() turns away text
 * ahead of the first heading.
 */
#include "bind/markdown_source.h"

#include <cmark.h>

#include <cstdio>
#include <memory>

#include "bind/stored_line.h"
#include "bind/utf8.h"
#include "screen/cp437.h"

namespace quire {

namespace {

constexpr unsigned tab_stop = 8;
constexpr unsigned quote_indent = 4;
constexpr unsigned list_indent = 2;

// One cell of filled text.
struct Glyph {
  // The fields are filled by position, as in {' ', bright, false, true}, so their order matters.
  uint8_t byte;
  bool bright = false;
  bool breakable = false;  // a blank where a line may end
  bool line_break = false;
};
using Glyphs = std::vector<Glyph>;

struct NodeDeleter {
  void operator()(cmark_node* n) const { cmark_node_free(n); }
};

// The view points into the node and lasts only as long as the tree. A null literal becomes an
// empty view.
std::string_view literal(cmark_node* n) {
  const char* s = cmark_node_get_literal(n);
  return s ? std::string_view(s) : std::string_view();
}

// Good for one read(), which moves the book out. The Markdown is held as a view and must outlive
// the object, because fenced() searches it again.
class MarkdownBook {
 public:
  explicit MarkdownBook(std::string_view markdown) : markdown_(markdown) {}

  BookSource read() {
    std::unique_ptr<cmark_node, NodeDeleter> doc(
        cmark_parse_document(markdown_.data(), markdown_.size(), CMARK_OPT_DEFAULT));
    for (cmark_node* n = cmark_node_first_child(doc.get()); n; n = cmark_node_next(n)) {
      if (cmark_node_get_type(n) == CMARK_NODE_HEADING && cmark_node_get_heading_level(n) == 1) {
        begin_chapter(n);
        continue;
      }
      // Tested before the check for a chapter, so settings may stand ahead of the first heading.
      if (cmark_node_get_type(n) == CMARK_NODE_HTML_BLOCK && settings(n)) continue;
      if (book_.chapters.empty()) {
        if (!warned_before_chapter_)
          problem(n, "text before the first chapter heading (a line \"# Subject\")");
        warned_before_chapter_ = true;
        continue;
      }
      separate();
      block(n, 0);
    }
    return std::move(book_);
  }

 private:
  int line_of(cmark_node* n) const { return cmark_node_get_start_line(n); }
  void problem(cmark_node* n, std::string message) { book_.problems.push_back({line_of(n), std::move(message)}); }
  void problem_at(int line, std::string message) { book_.problems.push_back({line, std::move(message)}); }

  // The widest a filled line may be: one cell less than a text row.
  unsigned fill_width() const {
    // The last text_width setting wins; its value is stored low byte first. Without one, 78 gives
    // lines of 77 cells. Lines are filled while the document is walked, so a setting affects the
    // text after it, not what was filled before.
    unsigned width = 78;
    for (const Setting& s : book_.settings)
      if (s.field == Field::text_width) width = s.value[0] | s.value[1] << 8;
    return width > 0 ? width - 1 : 0;
  }

  bool settings(cmark_node* n) {
    std::string_view html = literal(n);
    if (!html.starts_with("<!--")) {
      problem(n, "HTML cannot be shown in a book");
      return true;
    }
    if (!html.starts_with("<!-- quire")) return true;  // an ordinary comment
    int line = line_of(n);
    // The loop header steps `line` for skipped lines too, so a setting is passed on with its own
    // source line.
    for (size_t start = 0; start < html.size(); ++line) {
      size_t end = html.find('\n', start);
      if (end == std::string_view::npos) end = html.size();
      std::string_view text = html.substr(start, end - start);
      start = end + 1;
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      if (!text.starts_with("@")) continue;
      size_t space = text.find(' ');
      // In "@NAME VALUE" the space is at 5, so the name is the 4 characters after the @.
      std::string_view name = text.substr(1, space == text.npos ? text.npos : space - 1);
      add_setting(book_, name, space == text.npos ? std::string_view() : text.substr(space + 1), line);
    }
    return true;
  }

  // The code page 437 bytes of one character, or its plain form where it has none.
  void character(Glyphs& out, char32_t c, bool bright, int line) {
    auto put = [&](std::string_view plain) {
      for (char p : plain) out.push_back({static_cast<uint8_t>(p), bright});
    };
    switch (c) {
      case U'\u2018': case U'\u2019': case U'\u201A': case U'\u2032': return put("'");
      case U'\u201C': case U'\u201D': case U'\u201E': case U'\u2033': return put("\"");
      case U'\u2010': case U'\u2011': case U'\u2012': case U'\u2013': case U'\u2212': return put("-");
      case U'\u2014': case U'\u2015': return put("--");
      case U'\u2026': return put("...");
      // Not breakable, so fill() takes it as part of the word and does not end a line there unless
      // the word must be cut.
      case U'\u00A0': case U'\u202F': case U'\u2007': return out.push_back({' ', bright, false});
      default: break;
    }
    std::optional<uint8_t> b = c == bad_utf8 ? std::nullopt : cp437_from_unicode(c);
    if (!b || *b == 0) {
      problem_at(line, c == bad_utf8 ? std::string("the text is not valid UTF-8")
                                     : "the character " + unicode_name(c) + " has no form in code page 437");
      return put("?");
    }
    out.push_back({*b, bright});
  }

  void text(Glyphs& out, std::string_view s, bool bright, int line) {
    for (size_t k = 0; k < s.size();) {
      char32_t c = next_utf8(s, k);
      if (c == U' ' || c == U'\t' || c == U'\n') out.push_back({' ', bright, true});
      else character(out, c, bright, line);
    }
  }

  // Appends the cells of the inline children to `out`. `line` is where the enclosing block starts,
  // so a problem further down a paragraph is reported at its first line. Emphasis passes true
  // downward, and text nested in it stays bright.
  void inlines(Glyphs& out, cmark_node* parent, bool bright, int line) {
    for (cmark_node* n = cmark_node_first_child(parent); n; n = cmark_node_next(n)) {
      switch (cmark_node_get_type(n)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
        case CMARK_NODE_HTML_INLINE:
          text(out, literal(n), bright, line);
          break;
        case CMARK_NODE_SOFTBREAK:
          out.push_back({' ', bright, true});
          break;
        case CMARK_NODE_LINEBREAK:
          out.push_back({' ', bright, false, true});
          break;
        case CMARK_NODE_EMPH:
        case CMARK_NODE_STRONG:
          inlines(out, n, true, line);
          break;
        case CMARK_NODE_LINK: {
          // Cells from here on are the link's own text. They are compared with the URL so that an
          // autolink, whose text is the address with or without its mailto:, does not show it
          // twice.
          size_t from = out.size();
          inlines(out, n, bright, line);
          std::string url = cmark_node_get_url(n) ? cmark_node_get_url(n) : "";
          std::string shown;
          for (size_t k = from; k < out.size(); ++k) shown += static_cast<char>(out[k].byte);
          if (!url.empty() && url != shown && "mailto:" + shown != url) text(out, " <" + url + ">", bright, line);
          break;
        }
        case CMARK_NODE_IMAGE:
          out.push_back({'[', bright});
          inlines(out, n, bright, line);
          out.push_back({']', bright});
          break;
        default:
          break;
      }
    }
  }

  // Stored form of one cell: # and ~ are shown through #, never read as codes.
  static void store(LineWriter& w, uint8_t b) {
    if (b == '#' || b == '~') w.raw(std::array<uint8_t, 2>{'#', b});
    else if (b == ' ') w.blanks(1);
    else w.character(b);
  }

  // Keeps lines and line_at the same length. An owed blank goes in first, under the source line of
  // the text after it, but not at the top of a chapter. As the debt is a flag, several separate()
  // calls in a row yield one blank.
  void emit(Bytes line, int source_line) {
    SourceChapter& ch = book_.chapters.back();
    if (blank_pending_ && !ch.lines.empty()) {
      ch.lines.push_back({});
      ch.line_at.push_back(source_line);
    }
    blank_pending_ = false;
    ch.lines.push_back(std::move(line));
    ch.line_at.push_back(source_line);
  }
  void separate() { blank_pending_ = true; }

  // Takes the marker that waits to stand in front of a block's first line.
  std::string take_marker() {
    std::string m = std::move(marker_);
    marker_.clear();
    return m;
  }

  // The blanks before a list marker that hangs left of `indent`; a marker wider than the
  // indent (a block the marker was not made for) starts at the margin.
  static unsigned hanging(unsigned indent, const std::string& marker) {
    // For "- " at indent 4 this gives 2 blanks, so the item's text begins at 4. An empty marker
    // leaves the plain indent.
    return indent > marker.size() ? indent - static_cast<unsigned>(marker.size()) : 0;
  }

  // Glyphs filled into lines at `indent`, a list marker hanging in front of the first.
  void fill(const Glyphs& glyphs, unsigned indent, int source_line) {
    std::string marker = take_marker();
    const unsigned width = fill_width();
    // Room for at least one cell: with none, cutting a word would take nothing off it and never
    // end.
    const unsigned room = indent < width ? width - indent : 1;
    std::vector<Glyphs> lines(1);
    Glyphs word;
    unsigned used = 0;
    // Puts the pending word on the current line, or on a new one if it does not fit. With room for
    // 4, a word of 10 is cut into 4, 4 and 2, and the next word may follow the last piece.
    auto place_word = [&] {
      while (!word.empty()) {
        unsigned gap = lines.back().empty() ? 0 : 1;
        if (used + gap + word.size() <= room) {
          // The gap is bright only between bright neighbours, so a bright phrase needs no colour
          // change at its blanks.
          if (gap) lines.back().push_back({' ', word.front().bright && lines.back().back().bright});
          lines.back().insert(lines.back().end(), word.begin(), word.end());
          used += gap + static_cast<unsigned>(word.size());
          word.clear();
        } else if (lines.back().empty()) {  // a word longer than a line is cut
          lines.back().insert(lines.back().end(), word.begin(), word.begin() + room);
          word.erase(word.begin(), word.begin() + room);
          lines.emplace_back();
          used = 0;
        } else {
          lines.emplace_back();
          used = 0;
        }
      }
    };
    for (const Glyph& g : glyphs) {
      if (g.line_break) {
        place_word();
        lines.emplace_back();
        used = 0;
      } else if (g.breakable) {
        // An empty word places nothing, so runs of blanks shrink to one gap and those at either
        // end vanish.
        place_word();
      } else {
        word.push_back(g);
      }
    }
    place_word();
    for (size_t l = 0; l < lines.size(); ++l) {
      LineWriter w;
      w.blanks(hanging(indent, l == 0 ? marker : std::string()));
      if (l == 0)
        for (char m : marker) store(w, static_cast<uint8_t>(m));
      // Each line starts plain, so a bright phrase that runs over gets its #B again.
      bool bright = false;
      for (const Glyph& g : lines[l]) {
        if (g.bright != bright) {
          w.raw(std::array<uint8_t, 2>{'#', static_cast<uint8_t>(g.bright ? 'B' : '1')});
          bright = g.bright;
        }
        store(w, g.byte);
      }
      emit(w.finish(), source_line);
    }
  }

  // Code is not filled, so a line may run past the text width. A final newline in the literal adds
  // no empty line, and an empty block emits nothing but still uses up the marker.
  void code_block(cmark_node* n, unsigned indent) {
    std::string marker = take_marker();
    std::string_view code = literal(n);
    // A fenced block starts at its fence, so its code begins one line further down.
    int line = line_of(n) + (fenced(n) ? 1 : 0);
    bool first = true;
    for (size_t start = 0; start < code.size(); ++line) {
      size_t end = code.find('\n', start);
      if (end == std::string_view::npos) end = code.size();
      std::string_view text_line = code.substr(start, end - start);
      start = end + 1;
      Glyphs glyphs;
      unsigned column = 0;
      for (size_t k = 0; k < text_line.size();) {
        char32_t c = next_utf8(text_line, k);
        if (c == U'\t') {
          // Tabs count from the start of the code line, not from the margin: at column 3 five
          // blanks lead to 8, at column 8 eight lead to 16.
          for (unsigned to = (column / tab_stop + 1) * tab_stop; column < to; ++column) glyphs.push_back({' '});
          continue;
        }
        if (c == U' ') glyphs.push_back({' '});
        else character(glyphs, c, false, line);
        ++column;
      }
      LineWriter w;
      w.blanks(hanging(indent, first ? marker : std::string()));
      if (first)
        for (char m : marker) store(w, static_cast<uint8_t>(m));
      for (const Glyph& g : glyphs) store(w, g.byte);
      emit(w.finish(), line);
      first = false;
    }
  }

  // Counts newlines to the block's source line, skips blanks and quote marks, then tests the first
  // backtick or tilde for a run of three. It must lie within 8 bytes, which leaves room for a list
  // marker: after "10. " the fence is at 4.
  bool fenced(cmark_node* n) const {
    int wanted = line_of(n);
    size_t start = 0;
    for (int l = 1; l < wanted && start < markdown_.size(); ++l) {
      size_t nl = markdown_.find('\n', start);
      start = nl == std::string_view::npos ? markdown_.size() : nl + 1;
    }
    while (start < markdown_.size() && (markdown_[start] == ' ' || markdown_[start] == '>')) ++start;
    std::string_view rest = markdown_.substr(start);
    // Inside a list the fence may follow the marker.
    size_t fence = rest.find_first_of("`~");
    return fence != std::string_view::npos && fence < 8 &&
           (rest.substr(fence).starts_with("```") || rest.substr(fence).starts_with("~~~"));
  }

  // Text is indented by the list indent plus the marker's length: in an outermost list, items 9
  // and 10 both have their marker at column 2, but their text at 5 and 6. A tight list gets no
  // blanks between items or between the blocks of one item.
  void list(cmark_node* n, unsigned indent) {
    const bool ordered = cmark_node_get_list_type(n) == CMARK_ORDERED_LIST;
    const bool tight = cmark_node_get_list_tight(n) != 0;
    int number = cmark_node_get_list_start(n);
    const char delim = cmark_node_get_list_delim(n) == CMARK_PAREN_DELIM ? ')' : '.';
    const unsigned at = indent + list_indent;
    bool first = true;
    for (cmark_node* item = cmark_node_first_child(n); item; item = cmark_node_next(item), ++number) {
      if (!first && !tight) separate();
      first = false;
      std::string marker = ordered ? std::to_string(number) + delim + " " : "- ";
      bool first_child = true;
      for (cmark_node* child = cmark_node_first_child(item); child; child = cmark_node_next(child)) {
        if (!first_child && !tight) separate();
        if (first_child) marker_ = marker;
        first_child = false;
        block(child, at + static_cast<unsigned>(marker.size()));
      }
      if (first_child) emit(Bytes(), line_of(item));  // an empty item
      marker_.clear();  // a marker no block took does not wander to the next one
    }
  }

  void block(cmark_node* n, unsigned indent) {
    switch (cmark_node_get_type(n)) {
      case CMARK_NODE_PARAGRAPH: {
        Glyphs glyphs;
        inlines(glyphs, n, false, line_of(n));
        fill(glyphs, indent, line_of(n));
        break;
      }
      case CMARK_NODE_HEADING: {
        Glyphs glyphs;
        inlines(glyphs, n, true, line_of(n));
        fill(glyphs, indent, line_of(n));
        break;
      }
      case CMARK_NODE_CODE_BLOCK:
        code_block(n, indent);
        break;
      case CMARK_NODE_BLOCK_QUOTE: {
        bool first = true;
        for (cmark_node* c = cmark_node_first_child(n); c; c = cmark_node_next(c)) {
          if (!first) separate();
          first = false;
          block(c, indent + quote_indent);
        }
        break;
      }
      case CMARK_NODE_LIST:
        list(n, indent);
        break;
      case CMARK_NODE_THEMATIC_BREAK: {
        LineWriter w;
        const unsigned rule = 40;
        // Centred in the text width whatever `indent` is: at width 78, 19 blanks stand before the
        // 40 cells.
        w.blanks((fill_width() + 1 - rule) / 2);
        for (unsigned k = 0; k < rule; ++k) w.character(0xC4);
        emit(w.finish(), line_of(n));
        break;
      }
      case CMARK_NODE_HTML_BLOCK:
        settings(n);
        break;
      default:
        break;
    }
  }

  // A level-1 heading: a new chapter whose first line is the heading, centred in the
  // colours of a chapter heading.
  void begin_chapter(cmark_node* n) {
    Glyphs glyphs;
    inlines(glyphs, n, false, line_of(n));
    Bytes subject;
    // Just the bytes are kept, so emphasis inside the heading does not change its colour.
    for (const Glyph& g : glyphs) subject.push_back(g.byte);
    book_.chapters.push_back({subject, line_of(n), {}, {}});
    LineWriter w;
    // Counts shown cells, before store() doubles a # and without the colour codes. A subject of 7
    // cells gets 36 blanks; one of 79 or more starts at the margin.
    unsigned length = static_cast<unsigned>(subject.size());
    w.blanks(length < 79 ? (79 - length) / 2 : 0);
    w.raw(std::array<uint8_t, 2>{'#', '4'});
    for (uint8_t b : subject) store(w, b);
    w.raw(std::array<uint8_t, 2>{'#', '1'});
    blank_pending_ = false;
    emit(w.finish(), line_of(n));
    separate();
  }

  std::string_view markdown_;
  BookSource book_;
  bool blank_pending_ = false;
  bool warned_before_chapter_ = false;
  // Set by list() and taken by fill() or code_block(), whichever writes the item's first line.
  std::string marker_;
};

}  // namespace

BookSource parse_markdown_source(std::string_view markdown) { return MarkdownBook(markdown).read(); }

}  // namespace quire
