// An HTML document read by an HTML5 parser and written again as Markdown, so that it
// becomes a book by the Markdown builder's own rules: headings, paragraphs, lists,
// tables, code, links as notes. Scripts, styles and hidden elements are left out; the
// parser decodes the entities; images stand as their alt text.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bind/documents/html_parse.h"

namespace quire {

struct HtmlReading {
  // Added to every heading's level (an ebook's own headings stand below its table of
  // contents); a heading deeper than 6 becomes a bold paragraph.
  int heading_shift = 0;
  // Only links to another site become notes (an ebook's links between its own parts
  // lead nowhere in a book).
  bool only_links_out = false;
  // Markdown headings to begin before the element of each id ("": the document's
  // start), as an ebook's table of contents points into its parts.
  std::map<std::string, std::vector<std::string>> headings_at;
  // A heading of this level (0: none) to begin the body, of the document's <title>, or
  // of `untitled` where it has none.
  int title_heading = 0;
  std::string untitled;
};

struct HtmlAsMarkdown {
  // Where the elements nest deeper than deepest_html: that line, and nothing read.
  int too_deep_at = 0;
  std::string markdown;
  std::vector<int> lines;  // the HTML line of each Markdown line, from line 1 at [0]
  std::optional<std::string> title;  // <title>, when it holds text
};

HtmlAsMarkdown html_as_markdown(std::string_view html, const HtmlReading& reading = {});

// `text` with every ASCII punctuation mark escaped, to read as itself in Markdown.
std::string markdown_escaped(std::string_view text);

}  // namespace quire
