// A page parsed by gumbo (libgumbo), as the HTML5 standard says and browsers do, its
// tree let go at once: gumbo's own freeing walks the tree by recursion, which a page
// nested deeply enough would take past the end of the stack. gumbo takes time in the
// square of the depth its elements nest to, so a page nested deeper than deepest_html is
// refused before it is parsed (no page of text comes near it).
#pragma once

#include <gumbo.h>

#include <cstddef>
#include <string_view>

namespace quire {

inline constexpr int deepest_html = 1000;

class ParsedHtml {
 public:
  explicit ParsedHtml(std::string_view html);
  ~ParsedHtml();
  ParsedHtml(const ParsedHtml&) = delete;
  ParsedHtml& operator=(const ParsedHtml&) = delete;

  // The document's node, or nothing for a page refused as too deep.
  GumboNode* document() const { return document_; }
  // Where a refused page first nests too deep: its line.
  int too_deep_at() const { return too_deep_at_; }

 private:
  // Each block is linked in a list from its header, so that it is let go at once.
  struct alignas(std::max_align_t) Block {
    Block* prev;
    Block* next;
  };
  static void* allocate(void* self, size_t size);
  static void release(void* self, void* p);

  Block blocks_{nullptr, nullptr};
  GumboNode* document_ = nullptr;
  int too_deep_at_ = 0;
};

}  // namespace quire
