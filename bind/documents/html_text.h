// What a reader of raw HTML in a Markdown document sees of it as text: the tags go,
// their text stays, and entities become their characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quire {

// One tag of inline HTML, as a paragraph shows it.
enum class HtmlTag {
  comment,     // <!-- ... -->: was never shown
  line_break,  // <br>
  other,       // any other tag: dropped, its text kept
};
HtmlTag classify_html_tag(std::string_view tag);

struct HtmlText {
  std::vector<std::string> paragraphs;  // UTF-8; '\n' where a <br> broke the line
  int tags_dropped = 0;                  // comments not counted
};

// The text of an HTML block: block-level tags (p, div, li, h1 ... ) part paragraphs,
// <br> becomes a line break ('\n'), <script> and <style> keep nothing.
HtmlText html_block_text(std::string_view html);

// `&amp;`, `&#x2014;`, `&nbsp;` ... as UTF-8; an unknown name stays as written.
std::string decode_entities(std::string_view text);

}  // namespace quire
