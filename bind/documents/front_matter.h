// YAML front matter, the "---" ... "---" block at the very top of many sites' and
// projects' Markdown: data about the document, not text of it. Its title names the book;
// the rest has no place in one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quire {

struct FrontMatter {
  int last_line = 0;                 // 0: the document has none
  std::optional<std::string> title;  // its title:, quotes taken off
};

// Takes the front matter out of `markdown`: its lines become empty lines, so that every
// line after it keeps its number.
FrontMatter take_front_matter(std::string& markdown);

// Whether `markdown` begins as a front matter does, with a line of "---": only then can
// take_front_matter find one.
bool may_begin_with_front_matter(std::string_view markdown);

}  // namespace quire
