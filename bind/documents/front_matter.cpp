/*
 * Finds a block fenced by "---" lines at the very top of Markdown text, picks out its title and
 * overwrites the block with spaces in place. may_begin_with_front_matter looks at the first line
 * alone, past a UTF-8 byte order mark; take_front_matter then walks the lines after it. Nothing is
 * changed until the closing line is met, so a text without one comes back as it was.
 */
#include "bind/documents/front_matter.h"

#include <string_view>

namespace quire {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view unquoted(std::string_view s) {
  // The length check keeps a lone quote from counting as both its own opening and closing mark.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) return s.substr(1, s.size() - 2);
  return s;
}

// "title: ...", "layout: default": a YAML key at the start of a line.
bool is_yaml_key(std::string_view line) {
  size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (char c : line.substr(0, colon))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

}  // namespace

bool may_begin_with_front_matter(std::string_view markdown) {
  const size_t start = markdown.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  const size_t end = markdown.find('\n', start);
  return end != std::string_view::npos && trimmed(markdown.substr(start, end - start)) == "---";
}

FrontMatter take_front_matter(std::string& markdown) {
  const size_t start = markdown.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  FrontMatter found;
  if (!may_begin_with_front_matter(markdown)) return found;
  size_t end = markdown.find('\n', start);
  std::optional<std::string> title;
  // Counted from 1 at the opening line, so a block closed on the fourth line gives last_line 4.
  int line = 1;
  for (size_t at = end + 1; at < markdown.size(); at = end + 1) {
    ++line;
    end = markdown.find('\n', at);
    if (end == std::string::npos) return found;  // never closed: no front matter, only text
    std::string_view text = trimmed(std::string_view(markdown).substr(at, end - at));
    if (text == "---" || text == "...") {
      found.last_line = line;
      found.title = std::move(title);
      // Blank it, line ends kept.
      for (size_t k = start; k < end; ++k)
        if (markdown[k] != '\n') markdown[k] = ' ';
      return found;
    }
    // A rule above the text, not data: front matter begins with a key.
    if (line == 2 && !is_yaml_key(text)) return found;
    // The untrimmed line is compared too, so an indented title: under another key is not taken. A
    // later title: replaces an earlier one.
    if (text.starts_with("title:") && std::string_view(markdown).substr(at).starts_with("title:"))
      title = std::string(unquoted(trimmed(text.substr(6))));
  }
  return found;
}

}  // namespace quire
