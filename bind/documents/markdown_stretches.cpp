#include "bind/documents/markdown_stretches.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>

#include <algorithm>

#include "bind/documents/reading_progress.h"
#include "bind/documents/source_lines.h"

namespace quire {

namespace {

// cmark reads an address in the text (www.example.com, https://example.com) as a link
// where it meets it, and then walks the whole tree twice more, to join the pieces of text
// again and to make links of e-mail addresses. An address's link shows its text alone, so
// those walks change nothing the book shows (cmark has joined the text's pieces once
// already as it finished). In a large document a walk through the whole tree, which is
// many times the size of the text, waits on memory at every node.
void read_addresses_as_met() {
  static const bool once = [] {
    if (cmark_syntax_extension* autolink = cmark_find_syntax_extension("autolink"))
      cmark_syntax_extension_set_postprocess_func(autolink, nullptr);
    return true;
  }();
  (void)once;
}

bool holds(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

constexpr char byte_order_mark[] = "\xEF\xBB\xBF";

}  // namespace

MarkdownTree parse_markdown(std::string_view markdown, bool report) {
  cmark_gfm_core_extensions_ensure_registered();
  read_addresses_as_met();
  cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
  for (const char* name : {"table", "strikethrough", "tasklist", "autolink"})
    if (cmark_syntax_extension* e = cmark_find_syntax_extension(name)) cmark_parser_attach_syntax_extension(parser, e);
  // Fed a piece at a time, as cmark allows, so that a long parse says how far it is.
  constexpr size_t piece = size_t{1} << 20;
  for (size_t at = 0; at < markdown.size(); at += piece) {
    cmark_parser_feed(parser, markdown.data() + at, std::min(piece, markdown.size() - at));
    if (report) reading_advanced(at, markdown.size());
  }
  MarkdownTree doc(cmark_parser_finish(parser));
  cmark_parser_free(parser);
  return doc;
}

// A reference definition is "[label]:", the label's end and the colon together.
bool reads_in_stretches(std::string_view markdown) {
  return !holds(markdown, "]:") && !holds(markdown, "<!-- quire");
}

MarkdownStretches::MarkdownStretches(std::string_view markdown, size_t bytes, int keep_line)
    : text_(markdown), bytes_(std::max<size_t>(bytes, 1)), keep_line_(keep_line) {}

// Where line `line` (from 1) of the text from `from` begins, its lines ended as cmark
// ends them.
size_t MarkdownStretches::line_start(size_t from, int line) const {
  for (; line > 1; --line) next_source_line(text_, from);
  return from;
}

MarkdownTree MarkdownStretches::next(int& first_line) {
  if (at_ >= text_.size()) return {};
  last_ = at_;
  // A block longer than the stretch (a long list) is read again in a stretch four times
  // as long, so that reading it again costs at most a third more.
  for (size_t piece = bytes_;; piece *= 4) {
    size_t end = text_.size();
    if (piece < text_.size() - at_) {
      const size_t feed = text_.find('\n', at_ + piece);
      if (feed != std::string_view::npos) end = feed + 1;
    }
    MarkdownTree doc = parse_markdown(text_.substr(at_, end - at_), false);
    first_line = line_;
    if (end == text_.size()) {
      at_ = end;
      return doc;
    }
    // The last block may go on past the stretch: it begins the next one, with the title
    // heading before it and any block whose lines are not wholly before it (a paragraph
    // whose last line began a table knows no lines of its own).
    cmark_node* rest = cmark_node_last_child(doc.get());
    for (cmark_node* before; rest && (before = cmark_node_previous(rest));) {
      const int before_line = cmark_node_get_start_line(before);
      const bool title = cmark_node_get_type(before) == CMARK_NODE_HEADING && before_line + line_ - 1 == keep_line_;
      if (!title && before_line > 0 && cmark_node_get_end_line(before) < cmark_node_get_start_line(rest)) break;
      rest = before;
    }
    const int rest_line = rest ? cmark_node_get_start_line(rest) : 0;
    if (!rest || !cmark_node_previous(rest) || rest_line <= 1) continue;  // one block so far: a longer stretch
    const size_t cut = line_start(at_, rest_line);
    if (text_.substr(cut).starts_with(byte_order_mark)) continue;  // cmark drops it at a document's start only
    while (rest) {
      cmark_node* after = cmark_node_next(rest);
      cmark_node_free(rest);
      rest = after;
    }
    at_ = cut;
    line_ += rest_line - 1;
    return doc;
  }
}

}  // namespace quire
