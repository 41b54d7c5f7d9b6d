/*
 * Turns a page into a gumbo tree whose memory hangs on one linked list. The constructor first
 * scans the raw text for nesting depth and returns early when the limit is passed, which leaves no
 * document and an empty list. Otherwise gumbo takes all its memory through allocate and release,
 * with the object itself as their context. The destructor then empties the list in a plain loop,
 * so tree pointers must not outlive the object.
 */
#include "bind/documents/html_parse.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace quire {

namespace {

bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool lower_starts(std::string_view text, size_t at, std::string_view word) {
  // The subtraction needs `at` to be no greater than the text's size, or it would wrap.
  if (text.size() - at < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if ((text[at + k] >= 'A' && text[at + k] <= 'Z' ? text[at + k] + 32 : text[at + k]) != word[k]) return false;
  return true;
}

// The line where the tags, counted as they open and close, first nest deeper than
// `deepest`, or 0. Elements that have no end (br, img) or whose end a parser implies (p,
// li, td) are not counted, nor what comments and scripts hold: a close estimate, made
// before the parser is given a page that would take it too long.
int nested_too_deep_at(std::string_view html, int deepest) {
  int depth = 0, line = 1;
  for (size_t at = 0; at < html.size(); ++at) {
    if (html[at] == '\n') ++line;
    if (html[at] != '<' || at + 1 >= html.size()) continue;
    const bool closing = html[at + 1] == '/';
    const size_t name_at = at + (closing ? 2 : 1);
    size_t name_end = name_at;
    while (name_end < html.size() && ((html[name_end] >= 'a' && html[name_end] <= 'z') ||
                                      (html[name_end] >= 'A' && html[name_end] <= 'Z') ||
                                      (html[name_end] >= '0' && html[name_end] <= '9')))
      ++name_end;
    if (lower_starts(html, at, "<!--")) {
      const size_t end = html.find("-->", at + 4);
      // The scan jumps over the comment, so its line ends are counted here; std::min covers an
      // unclosed comment, where end is npos.
      for (size_t k = at; k < std::min(end, html.size()); ++k) line += html[k] == '\n';
      if (end == std::string_view::npos) break;
      // This lands on the '>' of "-->", and the loop's own ++at steps past it.
      at = end + 2;
      continue;
    }
    if (name_end == name_at) continue;
    std::string name;
    for (size_t k = name_at; k < name_end; ++k)
      name.push_back(html[k] >= 'A' && html[k] <= 'Z' ? static_cast<char>(html[k] + 32) : html[k]);
    const size_t end = html.find('>', name_end);
    const bool self_closed = end != std::string_view::npos && end > name_end && html[end - 1] == '/';
    if (!closing && (name == "script" || name == "style")) {
      size_t to = end;
      while (to != std::string_view::npos && !lower_starts(html, to, "</" + name)) to = html.find('<', to + 1);
      for (size_t k = at; k < std::min(to, html.size()); ++k) line += html[k] == '\n';
      if (to == std::string_view::npos) break;
      // The loop's ++at then passes the '<' of the closing tag, so neither end of a script or
      // style touches the depth.
      at = to;
      continue;
    }
    if (is_one_of(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source",
                      "track", "wbr", "p", "li", "dt", "dd", "option", "optgroup", "tr", "td", "th", "thead",
                      "tbody", "tfoot", "colgroup", "caption", "rb", "rt", "rp", "html", "head", "body"}) ||
        self_closed)
      continue;
    depth += closing ? -1 : 1;
    // A stray closing tag must not bank credit: "</b></b><b>" ends at depth 1, not -1.
    depth = std::max(depth, 0);
    if (depth > deepest) return line;
  }
  return 0;
}

}  // namespace

ParsedHtml::ParsedHtml(std::string_view html) {
  too_deep_at_ = nested_too_deep_at(html, deepest_html);
  if (too_deep_at_ > 0) return;
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &ParsedHtml::allocate;
  options.deallocator = &ParsedHtml::release;
  options.userdata = this;
  options.max_errors = 0;  // the parse errors are recorded for nobody
  // Only the document is kept. The output record around it came from allocate too, so the
  // destructor frees it with the rest and gumbo's own destroy call is not needed. The nodes'
  // original-text pieces point into `html`, which must outlive any use of them.
  document_ = gumbo_parse_with_options(&options, html.data(), html.size())->document;
}

ParsedHtml::~ParsedHtml() {
  while (Block* b = blocks_.next) {
    blocks_.next = b->next;
    std::free(b);
  }
}

void* ParsedHtml::allocate(void* self, size_t size) {
  Block* b = static_cast<Block*>(std::malloc(sizeof(Block) + size));
  if (!b) return nullptr;
  // blocks_ is a sentinel inside the object, never freed itself; since every block has a prev,
  // release needs no case for the first one.
  Block& head = static_cast<ParsedHtml*>(self)->blocks_;
  b->prev = &head;
  b->next = head.next;
  if (head.next) head.next->prev = b;
  head.next = b;
  // The caller gets the bytes after the header; Block's alignment keeps them fit for any ordinary
  // type.
  return b + 1;
}

void ParsedHtml::release(void*, void* p) {
  if (!p) return;
  Block* b = static_cast<Block*>(p) - 1;
  b->prev->next = b->next;
  if (b->next) b->next->prev = b->prev;
  std::free(b);
}

}  // namespace quire
