#include "bind/documents/epub_nav.h"

#include "bind/documents/html_parse.h"

namespace quire {

namespace {

bool is_element(const GumboNode* n) { return n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE; }

bool is(const GumboNode* n, GumboTag tag) { return is_element(n) && n->v.element.tag == tag; }

std::vector<const GumboNode*> children(const GumboNode* n) {
  std::vector<const GumboNode*> out;
  const GumboVector& v = n->type == GUMBO_NODE_DOCUMENT ? n->v.document.children : n->v.element.children;
  for (unsigned k = 0; k < v.length; ++k) out.push_back(static_cast<const GumboNode*>(v.data[k]));
  return out;
}

std::string attribute(const GumboNode* n, const char* name) {
  const GumboAttribute* a = gumbo_get_attribute(&n->v.element.attributes, name);
  return a ? a->value : std::string();
}

// The text below `n`, its blanks squeezed, without recursion.
std::string text_of(const GumboNode* n) {
  std::string raw;
  std::vector<const GumboNode*> todo{n};
  while (!todo.empty()) {
    const GumboNode* at = todo.back();
    todo.pop_back();
    if (at->type == GUMBO_NODE_TEXT || at->type == GUMBO_NODE_WHITESPACE || at->type == GUMBO_NODE_CDATA)
      raw += at->v.text.text;
    if (!is_element(at)) continue;
    std::vector<const GumboNode*> below = children(at);
    todo.insert(todo.end(), below.rbegin(), below.rend());
  }
  std::string out;
  for (char c : raw) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    if (!blank) out.push_back(c);
    else if (!out.empty() && out.back() != ' ') out.push_back(' ');
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool is_toc(const GumboNode* n) {
  if (!is(n, GUMBO_TAG_NAV)) return false;
  for (const char* name : {"epub:type", "type"})
    if ((" " + attribute(n, name) + " ").find(" toc ") != std::string::npos) return true;
  return false;
}

const GumboNode* toc_nav(const GumboNode* document) {
  std::vector<const GumboNode*> todo{document};
  while (!todo.empty()) {
    const GumboNode* at = todo.back();
    todo.pop_back();
    if (is_toc(at)) return at;
    if (!is_element(at) && at->type != GUMBO_NODE_DOCUMENT) continue;
    std::vector<const GumboNode*> below = children(at);
    todo.insert(todo.end(), below.rbegin(), below.rend());
  }
  return nullptr;
}

// The lists nest no deeper than the parser lets a page nest: the recursion is bounded.
void entries(const GumboNode* list, const std::string& path, int depth, std::vector<TocEntry>& out) {
  for (const GumboNode* item : children(list)) {
    if (!is(item, GUMBO_TAG_LI)) continue;
    for (const GumboNode* part : children(item)) {
      if (is(part, GUMBO_TAG_A) || is(part, GUMBO_TAG_SPAN)) {
        TocEntry entry{text_of(part), {}, {}, depth};
        const std::string href = attribute(part, "href");
        if (!href.empty()) entry.path = archive_path(path, href, &entry.fragment);
        if (!entry.label.empty() && !entry.path.empty()) out.push_back(std::move(entry));
      }
      if (is(part, GUMBO_TAG_OL) || is(part, GUMBO_TAG_UL)) entries(part, path, depth + 1, out);
    }
  }
}

}  // namespace

std::vector<TocEntry> toc_of_nav(std::string_view page, const std::string& path) {
  ParsedHtml parsed(page);
  const GumboNode* nav = parsed.document() ? toc_nav(parsed.document()) : nullptr;
  std::vector<TocEntry> out;
  if (!nav) return out;
  for (const GumboNode* part : children(nav))
    if (is(part, GUMBO_TAG_OL) || is(part, GUMBO_TAG_UL)) entries(part, path, 1, out);
  return out;
}

}  // namespace quire
