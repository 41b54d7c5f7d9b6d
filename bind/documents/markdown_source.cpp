#include "bind/documents/markdown_source.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "bind/documents/chapter_outline.h"
#include "bind/documents/cp437_fallback.h"
#include "bind/images/field_values.h"
#include "bind/documents/front_matter.h"
#include "bind/documents/html_text.h"
#include "bind/documents/markdown_chapters.h"
#include "bind/documents/markdown_stretches.h"
#include "bind/documents/markdown_table.h"
#include "bind/documents/plain_source.h"
#include "bind/documents/read_text_release.h"
#include "bind/documents/reading_progress.h"
#include "bind/documents/source_characters.h"
#include "bind/documents/source_kind.h"
#include "bind/documents/stored_line.h"
#include "bind/documents/table_bounds.h"

namespace quire {

namespace {

constexpr unsigned quote_indent = 4;
constexpr unsigned list_indent = 2;
constexpr unsigned code_indent = 4;
constexpr unsigned table_indent = 2;
constexpr unsigned longest_subject = 69;  // beside chapter numbers in the index
constexpr unsigned longest_title = 70;
constexpr uint8_t continued = 0x1A;       // →: the code line goes on in the next row
constexpr uint8_t rule_line = 0xC4;

struct IterDeleter {
  void operator()(cmark_iter* it) const { cmark_iter_free(it); }
};

std::string_view literal(cmark_node* n) {
  const char* s = cmark_node_get_literal(n);
  return s ? std::string_view(s) : std::string_view();
}

bool is(cmark_node* n, std::string_view type) { return cmark_node_get_type_string(n) == type; }

// A document as cmark reads it whole, its tables bounded first; its blocks are freed as
// the book is made of them.
struct ParsedMarkdown {
  const BoundedMarkdown& bounded;
  MarkdownTree doc;

  explicit ParsedMarkdown(const BoundedMarkdown& bounded) : bounded(bounded), doc(parse_markdown(bounded.text(), true)) {}
};

// Bytes of a markup string: # and ~ show as themselves.
std::string markup_of(const Bytes& bytes, CodePage page) { return from_code_page(as_markup(bytes), page); }

Bytes shortened(Bytes text, unsigned longest) {
  if (text.size() <= longest) return text;
  text.resize(longest - 3);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  text.insert(text.end(), 3, '.');
  return text;
}

Bytes bytes_of(const Glyphs& glyphs) {
  Bytes out;
  for (const Glyph& g : glyphs) out.push_back(g.byte);
  return out;
}

struct Frame {
  cmark_node* node;
  unsigned indent;  // where the blocks inside begin
  int number = 0;   // a list: the next item's number
  bool tight = false;
};

class MarkdownBook {
 public:
  MarkdownBook(std::string_view markdown, const MarkdownOptions& options, FrontMatter front)
      : markdown_(markdown), text_(markdown, options, book_), front_(std::move(front)) {
    book_.page = options.page;
    if (options.page != CodePage::cp437)
      book_.settings.push_back({Field::code_page, Bytes{static_cast<uint8_t>(options.page)}, 0});
  }

  // The book of cmark's tree of the whole document.
  BookSource read(const ParsedMarkdown& parsed) {
    cmark_node* doc = parsed.doc.get();
    begin(parsed.bounded);
    for (cmark_node* n = cmark_node_first_child(doc); n; n = cmark_node_next(n))
      if (cmark_node_get_type(n) == CMARK_NODE_HTML_BLOCK) settings(n);
    plan_ = plan_chapters(doc, parsed.bounded.text(), text_.options().chapter_level);
    walk(doc);
    return finish();
  }

  // The book of cmark's trees of the document's stretches, one after the other, its
  // chapters as `plan` has them. The headings met are given to `met`, if any, for the
  // plan they make. With `give_back`, each stretch's text is given back once it is read.
  BookSource read_in_stretches(const BoundedMarkdown& bounded, const ChapterPlan& plan, ChapterHeadings* met,
                               bool give_back) {
    begin(bounded);
    plan_ = plan;
    met_ = met;
    MarkdownStretches stretches(bounded.text(), text_.options().stretch_bytes, plan.only_top_line);
    int first_line = 1;
    for (MarkdownTree tree; (tree = stretches.next(first_line));) {
      text_.lines_from(first_line, give_back ? stretches.last_text() : std::string_view());
      walk(tree.get());
      tree.reset();
      if (give_back) give_back_read_text(stretches.last_text());
    }
    return finish();
  }

 private:
  void begin(const BoundedMarkdown& bounded) {
    book_.warnings.insert(book_.warnings.end(), bounded.warnings.begin(), bounded.warnings.end());
    table_columns_ = bounded.columns;
    lines_ = 1;
    for (const char* at = markdown_.data(), *end = at + markdown_.size();
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)))); ++at)
      ++lines_;
  }

  BookSource finish() {
    end_chapter();
    if (book_.chapters.empty()) start_chapter(book_title(), 1, 0);
    outline();
    if (front_.last_line > 0)
      book_.warnings.push_back({1, "the front matter (lines 1 to " + std::to_string(front_.last_line) +
                                       ") is left out" +
                                       (front_.title && !has_title_ && !top_heading_ ? ", but for its title" : "")});
    // Set off from the frame by a blank each side, as a text's title and quire's own are.
    if (!has_title_) add_setting(book_, "title", " " + markup_of(shortened(book_title(), longest_title), book_.page) + " ", 0);
    text_.finish();
    if (code_wrapped_ > 0)
      book_.warnings.push_back({code_wrapped_line_, std::to_string(code_wrapped_) +
                                                        (code_wrapped_ == 1 ? " code line" : " code lines") +
                                                        " wider than the text wrapped, each broken row ending in \u2192"});
    return std::move(book_);
  }

  int line_of(cmark_node* n) const { return text_.document_line(cmark_node_get_start_line(n)); }

  // The widest a filled line may be: one cell less than a text row.
  unsigned fill_width() const {
    unsigned width = 78;
    for (const Setting& s : book_.settings)
      if (s.field == Field::text_width) width = s.value[0] | s.value[1] << 8;
    return width > 0 ? width - 1 : 0;
  }
  // Nesting deeper than this indents no further, so that text keeps room to be read.
  unsigned indent() const {
    unsigned at = frames_.empty() ? 0 : frames_.back().indent;
    return std::min(at, fill_width() / 2);
  }

  void settings(cmark_node* n) {
    std::string_view html = literal(n);
    if (!html.starts_with("<!-- quire")) return;
    settings_blocks_.push_back(n);
    int line = line_of(n);
    for (size_t start = 0; start < html.size(); ++line) {
      size_t end = html.find('\n', start);
      if (end == std::string_view::npos) end = html.size();
      std::string_view text = html.substr(start, end - start);
      start = end + 1;
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      if (!text.starts_with("@")) continue;
      const Directive d = read_directive(text);
      const auto [name, value] = d;
      if (d.comment()) continue;
      if (d.shapes_chapters()) {
        book_.problems.push_back({line, "@" + std::string(name) + " has no place in a Markdown book's settings: its headings make its chapters"});
        continue;
      }
      if (name == "code_page") {  // the text is read in it already
        book_.problems.push_back({line, "@code_page has no place in a Markdown book's settings: --code-page chooses the page"});
        continue;
      }
      if (name == "title") {
        has_title_ = true;
        title_text_ = value;
      }
      add_setting(book_, name, value, line);
    }
  }

  // The book's title as plain text: @title, else the title given beside the text, else
  // the single level-1 heading (read when its chapter began, so that its characters are
  // counted once), else the front matter's title, else the file's name.
  Bytes book_title() {
    const std::optional<std::string>& given = text_.options().title;
    if (!has_title_ && top_heading_ && !given) return *top_heading_;
    const std::string source = has_title_      ? title_text_
                               : given        ? *given
                               : front_.title ? *front_.title
                                              : title_of_name(text_.options().title_name.empty() ? text_.options().name : text_.options().title_name);
    Bytes title;
    ShownText shown(source);
    for (ShownCharacter ch; shown.next(ch);)
      for (char b : shown_form(ch.c, book_.page).bytes) title.push_back(static_cast<uint8_t>(b));
    return title;
  }

  static Glyphs plain(Glyphs glyphs) {
    for (Glyph& g : glyphs) g.look = Look::plain;
    return glyphs;
  }

  // Each block of the document is freed once the next one begins: the tree, which takes
  // many times the text, shrinks as the book grows, so that the two are not held whole at
  // once. Nothing reads a block again but by its address (the settings, the title).
  void walk(cmark_node* doc) {
    std::unique_ptr<cmark_iter, IterDeleter> it(cmark_iter_new(doc));
    cmark_node* read_block = nullptr;
    for (cmark_event_type ev; (ev = cmark_iter_next(it.get())) != CMARK_EVENT_DONE;) {
      cmark_node* n = cmark_iter_get_node(it.get());
      if (n == doc) continue;
      if (ev == CMARK_EVENT_ENTER && cmark_node_parent(n) == doc) {
        if (read_block) cmark_node_free(read_block);
        read_block = n;
      }
      if (ev == CMARK_EVENT_EXIT) {
        if (!frames_.empty() && frames_.back().node == n) frames_.pop_back();
        if (cmark_node_get_type(n) == CMARK_NODE_ITEM) marker_.clear();  // no wandering to the next block
        continue;
      }
      if (cmark_node_parent(n) == doc || (cmark_node_previous(n) && !tight(cmark_node_parent(n)))) separate();
      switch (cmark_node_get_type(n)) {
        case CMARK_NODE_BLOCK_QUOTE:
          frames_.push_back({n, indent() + quote_indent});
          continue;
        case CMARK_NODE_LIST:
          frames_.push_back({n, indent(), cmark_node_get_list_start(n), cmark_node_get_list_tight(n) != 0});
          continue;
        case CMARK_NODE_ITEM:
          item(n);
          continue;
        default:
          leaf(n);
          cmark_iter_reset(it.get(), n, CMARK_EVENT_EXIT);
      }
    }
  }

  bool tight(cmark_node* parent) const {
    if (cmark_node_get_type(parent) == CMARK_NODE_ITEM) parent = cmark_node_parent(parent);
    return cmark_node_get_type(parent) == CMARK_NODE_LIST && cmark_node_get_list_tight(parent);
  }

  void item(cmark_node* n) {
    Frame* list = frames_.empty() || cmark_node_get_type(frames_.back().node) != CMARK_NODE_LIST ? nullptr
                                                                                              : &frames_.back();
    std::string marker = "- ";
    if (list && cmark_node_get_list_type(list->node) == CMARK_ORDERED_LIST)
      marker = std::to_string(list->number++) + (cmark_node_get_list_delim(list->node) == CMARK_PAREN_DELIM ? ")" : ".") + " ";
    if (is(n, "tasklist")) marker += cmark_gfm_extensions_get_tasklist_item_checked(n) ? "[x] " : "[ ] ";
    unsigned at = indent() + list_indent + static_cast<unsigned>(marker.size());
    frames_.push_back({n, at});
    marker_ = marker;
    marker_at_ = at;
    if (!cmark_node_first_child(n)) fill({}, line_of(n));  // an empty item shows its marker
  }

  void leaf(cmark_node* n) {
    switch (cmark_node_get_type(n)) {
      case CMARK_NODE_PARAGRAPH:
        text_.inlines(paragraph_, n, Look::plain);
        fill(paragraph_, line_of(n));
        break;
      case CMARK_NODE_HEADING:
        heading(n);
        break;
      case CMARK_NODE_CODE_BLOCK:
        code_block(n);
        break;
      case CMARK_NODE_HTML_BLOCK:
        html_block(n);
        break;
      case CMARK_NODE_THEMATIC_BREAK: {
        LineWriter& w = new_row();
        const unsigned rule = std::min(40u, fill_width());
        w.blanks((fill_width() + 1 - rule) / 2);
        for (unsigned k = 0; k < rule; ++k) w.character(rule_line);
        emit_row(line_of(n));
        break;
      }
      default:
        if (is(n, "table")) table(n);
        break;  // footnote definitions and the like: nothing a reader of the book needs
    }
  }

  void heading(cmark_node* n) {
    int level = cmark_node_get_heading_level(n);
    const bool top = cmark_node_get_type(cmark_node_parent(n)) == CMARK_NODE_DOCUMENT;
    if (top && met_) met_->add(n, line_of(n));
    if (top && level <= plan_.level) {
      begin_chapter(n);
      return;
    }
    // Below the chapter level: the next level bright with a rule under it, deeper ones bright.
    Glyphs glyphs = text_.inlines(n, Look::bright);
    const unsigned widest = fill(glyphs, line_of(n));
    if (level > plan_.level + 1 && plan_.level > 0) return;
    LineWriter& w = new_row();
    w.blanks(indent());
    for (unsigned k = 0; k < widest; ++k) w.character(rule_line);
    emit_row(line_of(n));
  }

  void html_block(cmark_node* n) {
    if (std::find(settings_blocks_.begin(), settings_blocks_.end(), n) != settings_blocks_.end()) return;
    HtmlText html = html_block_text(literal(n));
    text_.dropped_html(line_of(n), html.tags_dropped);
    bool first = true;
    for (const std::string& paragraph : html.paragraphs) {
      if (!first) separate();
      first = false;
      Glyphs glyphs;
      for (size_t start = 0; start <= paragraph.size();) {
        size_t end = std::min(paragraph.find('\n', start), paragraph.size());
        text_.text(glyphs, paragraph.substr(start, end - start), Look::plain, line_of(n));
        if (end < paragraph.size()) glyphs.push_back({' ', Look::plain, false, true});
        start = end + 1;
      }
      fill(glyphs, line_of(n));
    }
  }

  void table(cmark_node* n) {
    std::optional<std::vector<Bytes>> lines = draw_table(n, text_, indent() + table_indent, fill_width());
    if (!lines) {
      auto cut = table_columns_.find(line_of(n));
      const size_t columns = cut != table_columns_.end() ? cut->second : cmark_gfm_extensions_get_table_columns(n);
      book_.problems.push_back({line_of(n), "the table's " + std::to_string(columns) +
                                                " columns cannot fit in the text width"});
      return;
    }
    for (const Bytes& line : *lines) emit(line, line_of(n));
  }

  // `level`: the heading's, or 0 for a chapter that stands above the outline (the text
  // before the first heading, the book's title).
  void start_chapter(Bytes subject, int line, int level) {
    reading_advanced(static_cast<size_t>(line), lines_);
    book_.chapters.push_back({std::move(subject), line, {}, {}});
    chapter_levels_.push_back(level);
    blank_pending_ = false;
  }

  // The subjects as the index shows the outline: each level of headings that begin
  // chapters two blanks deeper than the one above it.
  void outline() {
    unsigned levels_used = 0;
    for (int level : chapter_levels_) levels_used |= 1u << level;
    std::vector<unsigned> depths(book_.chapters.size());
    for (size_t k = 0; k < depths.size(); ++k) {
      const unsigned above = levels_used & ((1u << chapter_levels_[k]) - 1) & ~1u;
      depths[k] = chapter_levels_[k] == 0 ? 0u : static_cast<unsigned>(std::popcount(above));
    }
    outline_subjects(book_.chapters, depths, longest_subject);
  }

  // Text before the first chapter heading: a chapter of its own, named for the book
  // when no headings divide it, else "Introduction".
  void ensure_chapter(int line) {
    if (!book_.chapters.empty()) return;
    Bytes subject = plan_.level == 0 ? book_title() : Bytes{'I', 'n', 't', 'r', 'o', 'd', 'u', 'c', 't', 'i', 'o', 'n'};
    start_chapter(subject, line, 0);
    heading_lines(Glyphs(), subject, line);
    separate();
  }

  // A chapter's first lines: its heading centred, in the colours of a chapter heading.
  void heading_lines(Glyphs glyphs, const Bytes& subject, int line) {
    if (glyphs.empty())
      for (uint8_t b : subject) glyphs.push_back({b});
    for (const Glyphs& l : fill_glyphs(plain(glyphs), fill_width())) {
      LineWriter& w = new_row();
      unsigned length = static_cast<unsigned>(l.size());
      // Centred, as far as the row leaves room: a heading that fills it has no blank.
      w.blanks(length < fill_width() ? std::min((fill_width() + 2 - length) / 2, fill_width() - length) : 0);
      w.raw(std::array<uint8_t, 2>{'#', '4'});
      for (const Glyph& g : l) store_byte(w, g.byte);
      w.raw(std::array<uint8_t, 2>{'#', '1'});
      emit_row(line);
    }
  }

  void begin_chapter(cmark_node* n) {
    end_chapter();
    Glyphs glyphs = text_.inlines(n, Look::plain, false);
    while (!glyphs.empty() && glyphs.back().breakable) glyphs.pop_back();
    // A heading that begins with an image or a tag drops it, and the blank after it.
    const auto text = std::find_if(glyphs.begin(), glyphs.end(), [](const Glyph& g) { return !g.breakable; });
    glyphs.erase(glyphs.begin(), text);
    Bytes subject = bytes_of(glyphs);
    if (line_of(n) == plan_.only_top_line) {
      top_heading_ = subject;
      if (chapter_follows(n)) return;  // the title alone would be a chapter of one heading
    }
    // The book's title heading stands above the outline its chapters make.
    start_chapter(subject, line_of(n), line_of(n) == plan_.only_top_line ? 0 : cmark_node_get_heading_level(n));
    heading_lines(glyphs, subject, line_of(n));
    separate();
  }

  // Whether the block after `n` (past settings) begins a chapter of its own.
  bool chapter_follows(cmark_node* n) const {
    cmark_node* next = cmark_node_next(n);
    while (next && std::find(settings_blocks_.begin(), settings_blocks_.end(), next) != settings_blocks_.end())
      next = cmark_node_next(next);
    // A level the user chose, with the title given beside the text, makes every heading
    // at it a chapter (an ebook's table of contents, whose first entry may be alone).
    return next && plan_.level > 1 && !has_title_ && !(plan_.chosen && text_.options().title) &&
           cmark_node_get_type(next) == CMARK_NODE_HEADING &&
           cmark_node_get_heading_level(next) <= plan_.level;
  }

  // The link targets of the chapter, numbered as its text marks them. The chapter, now
  // complete, keeps no room to grow: a large document holds every chapter at once.
  void end_chapter() {
    add_notes();
    if (!book_.chapters.empty()) book_.chapters.back().lines.fit();
  }

  void add_notes() {
    std::vector<std::string> notes = text_.take_notes();
    if (notes.empty() || book_.chapters.empty()) return;
    const ChapterLines& lines = book_.chapters.back().lines;
    const int line = lines.empty() ? 0 : lines.last_source_line();
    separate();
    for (size_t k = 0; k < notes.size(); ++k) {
      std::string mark = "[" + std::to_string(k + 1) + "] ";
      paragraph_.clear();
      text_.text(paragraph_, notes[k], Look::plain, 0);
      fill_glyphs(paragraph_, fill_width() - static_cast<unsigned>(mark.size()), filled_);
      for (size_t r = 0; r < filled_.size(); ++r) {
        LineWriter& w = new_row();
        if (r == 0) for (char m : mark) store_byte(w, static_cast<uint8_t>(m));
        else w.blanks(static_cast<unsigned>(mark.size()));
        store_glyphs(w, filled_.line(r));
        emit_row(line);
      }
    }
  }

  // A row's writer, empty, its memory kept from row to row: the chapter keeps a copy of
  // each row it is given.
  LineWriter& new_row() {
    row_.clear();
    return row_;
  }
  void emit_row(int source_line) {
    if (!book_.chapters.empty()) return emit(row_.written(), source_line);
    // The first row waits for the chapter it begins, whose heading the same writer writes.
    const Bytes first(row_.written().begin(), row_.written().end());
    emit(first, source_line);
  }

  void emit(std::span<const uint8_t> line, int source_line) {
    ensure_chapter(source_line);
    SourceChapter& ch = book_.chapters.back();
    if (blank_pending_ && !ch.lines.empty()) ch.lines.add(ChapterLines::Line(), source_line);
    blank_pending_ = false;
    ch.lines.add(line, source_line);
  }
  void separate() { blank_pending_ = true; }

  std::string take_marker() { return std::exchange(marker_, {}); }

  // The blanks before a list marker that hangs left of `at`; a marker wider than the
  // indent (a block the marker was not made for) starts at the margin.
  static unsigned hanging(unsigned at, const std::string& marker) {
    return at > marker.size() ? at - static_cast<unsigned>(marker.size()) : 0;
  }

  // The start of a line of a block at `at`: the list marker waiting for the block hangs
  // in front of its item's text, and a block that is indented more than the item (a
  // quote in the item) begins after it.
  void lead_in(LineWriter& w, unsigned at, const std::string& marker) const {
    const unsigned mark_at = marker.empty() ? at : std::min(marker_at_, at);
    w.blanks(hanging(mark_at, marker));
    for (char m : marker) store_byte(w, static_cast<uint8_t>(m));
    const unsigned after = std::max(mark_at, static_cast<unsigned>(marker.size()));
    w.blanks(at > after ? at - after : 0);
  }

  // Glyphs filled into lines at the indent, a list marker hanging in front of the first;
  // the width of the widest line.
  unsigned fill(const Glyphs& glyphs, int source_line) {
    std::string marker = take_marker();
    bool visible = std::any_of(glyphs.begin(), glyphs.end(), [](const Glyph& g) { return !g.breakable; });
    if (!visible && marker.empty()) return 0;
    const unsigned at = indent();
    const unsigned width = fill_width();
    fill_glyphs(glyphs, at < width ? width - at : 1, filled_);
    unsigned widest = 0;
    for (size_t l = 0; l < filled_.size(); ++l) {
      const std::span<const Glyph> line = filled_.line(l);
      widest = std::max(widest, static_cast<unsigned>(line.size()));
      LineWriter& w = new_row();
      lead_in(w, at, l == 0 ? marker : std::string());
      store_glyphs(w, line);
      emit_row(source_line);
    }
    return widest;
  }

  void code_block(cmark_node* n) {
    std::string marker = take_marker();
    std::string_view code = literal(n);
    int length = 0, offset = 0;
    char fence = 0;
    int line = line_of(n) + (cmark_node_get_fenced(n, &length, &offset, &fence) ? 1 : 0);
    const unsigned at = indent();
    const unsigned room = std::max(fill_width() - std::min(fill_width(), at + code_indent), 8u);
    Glyphs& glyphs = code_line_;
    for (size_t start = 0; start < code.size(); ++line) {
      size_t end = code.find('\n', start);
      if (end == std::string_view::npos) end = code.size();
      glyphs.clear();
      text_.code(glyphs, code.substr(start, end - start), line);
      start = end + 1;
      if (glyphs.size() > room && code_wrapped_++ == 0) code_wrapped_line_ = line;
      size_t from = 0;
      do {
        size_t take = glyphs.size() - from > room ? room - 1 : glyphs.size() - from;
        code_row_.assign(glyphs.begin() + static_cast<long>(from), glyphs.begin() + static_cast<long>(from + take));
        from += take;
        if (from < glyphs.size()) code_row_.push_back({continued, Look::code});
        LineWriter& w = new_row();
        lead_in(w, at, marker);
        w.blanks(code_indent);
        store_glyphs(w, code_row_);
        emit_row(line);
        marker.clear();
      } while (from < glyphs.size());
    }
  }

  std::string_view markdown_;
  size_t lines_ = 1;  // the document's, for how far the reading has come
  // A paragraph's glyphs and its lines, a code line's glyphs and a row of them: the
  // memory of each is kept for the next, so that a block takes none of its own.
  Glyphs paragraph_;
  FilledLines filled_;
  Glyphs code_line_, code_row_;
  LineWriter row_;
  BookSource book_;
  MarkdownText text_;
  FrontMatter front_;
  ChapterPlan plan_;
  ChapterHeadings* met_ = nullptr;  // told the top level's headings, as they are read
  std::vector<Frame> frames_;
  std::vector<cmark_node*> settings_blocks_;
  std::map<int, size_t> table_columns_;  // of tables cut before cmark read them, by their line
  std::vector<int> chapter_levels_;  // by chapter: its heading's level, 0 above the outline
  std::optional<Bytes> top_heading_;
  bool has_title_ = false;
  std::string title_text_;
  bool blank_pending_ = false;
  std::string marker_;      // the list marker the next block's first line begins with
  unsigned marker_at_ = 0;  // where its item's text begins
  int code_wrapped_ = 0;
  int code_wrapped_line_ = 0;
};

}  // namespace

// A long document without link references or settings is read in stretches, its
// chapters planned from its headings as their lines read. Where the headings cmark met
// plan otherwise, the book is made again to their plan; where the plan is sure, the text
// read may be given back as the reading goes. Any other document is read by cmark whole,
// and its chapters planned from cmark's tree.
BookSource parse_markdown_source(std::string_view markdown, const MarkdownOptions& options) {
  // The text is copied only to blank a front matter: most documents have none.
  std::string blanked;
  FrontMatter front;
  if (may_begin_with_front_matter(markdown)) {
    blanked = markdown;
    front = take_front_matter(blanked);
    if (front.last_line > 0) markdown = blanked;
  }
  const BoundedMarkdown bounded = bound_tables(markdown);
  if (bounded.text().size() > options.stretch_bytes && reads_in_stretches(bounded.text())) {
    const ReadingStep reading(0, 100);
    const ForeseenPlan foreseen = foreseen_plan(bounded.text(), options.chapter_level);
    if (foreseen.sure) {
      // Only the caller's own text, read as it is, is given back.
      const bool give_back = options.give_back_read && !bounded.cut && front.last_line == 0;
      return MarkdownBook(markdown, options, std::move(front)).read_in_stretches(bounded, foreseen.plan, nullptr, give_back);
    }
    ChapterPlan plan = foreseen.plan;
    {
      ChapterHeadings met(options.chapter_level);
      BookSource book = MarkdownBook(markdown, options, front).read_in_stretches(bounded, plan, &met, false);
      const ChapterPlan planned = std::move(met).plan(bounded.text());
      if (planned == plan) return book;
      plan = planned;
    }
    return MarkdownBook(markdown, options, std::move(front)).read_in_stretches(bounded, plan, nullptr, false);
  }
  std::optional<ParsedMarkdown> parsed;
  {
    const ReadingStep parsing(0, 40);
    parsed.emplace(bounded);
  }
  const ReadingStep making(40, 100);
  MarkdownBook reader(markdown, options, std::move(front));
  return reader.read(*parsed);
}

}  // namespace quire
