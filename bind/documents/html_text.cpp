/*
 * Reduces raw HTML to plain text with a single forward scan, not a parser. Text gathers in a
 * buffer, and block tags and the end of input flush it as a paragraph. Entities are decoded only
 * at the flush, after the tags are gone, so an escaped "&lt;b&gt;" shows as text and is never
 * taken for a tag.
 */
#include "bind/documents/html_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "host/utf8.h"
#include "screen/cp437.h"

namespace quire {

namespace {

// Names match exactly, case included, so "&AMP;" is not found here and stays as written.
constexpr std::array<std::pair<std::string_view, char32_t>, 40> named_entities{{
    {"amp", U'&'},        {"lt", U'<'},         {"gt", U'>'},         {"quot", U'"'},
    {"apos", U'\''},      {"nbsp", U'\u00A0'},  {"copy", U'\u00A9'},  {"reg", U'\u00AE'},
    {"trade", U'\u2122'}, {"mdash", U'\u2014'}, {"ndash", U'\u2013'}, {"hellip", U'\u2026'},
    {"laquo", U'\u00AB'}, {"raquo", U'\u00BB'}, {"ldquo", U'\u201C'}, {"rdquo", U'\u201D'},
    {"lsquo", U'\u2018'}, {"rsquo", U'\u2019'}, {"middot", U'\u00B7'}, {"bull", U'\u2022'},
    {"times", U'\u00D7'}, {"divide", U'\u00F7'}, {"deg", U'\u00B0'},  {"plusmn", U'\u00B1'},
    {"para", U'\u00B6'},  {"sect", U'\u00A7'},  {"euro", U'\u20AC'},  {"larr", U'\u2190'},
    {"rarr", U'\u2192'},  {"uarr", U'\u2191'},  {"darr", U'\u2193'},  {"harr", U'\u2194'},
    {"le", U'\u2264'},    {"ge", U'\u2265'},    {"ne", U'\u2260'},    {"check", U'\u2713'},
    {"emsp", U'\u2003'},  {"ensp", U'\u2002'},  {"thinsp", U'\u2009'}, {"zwj", U'\u200D'},
}};

// Both "<H1 id=x>" and "</h1>" give "h1"; a tag with no letter or digit after its opening marks
// gives an empty name.
std::string lower_name(std::string_view tag) {
  size_t k = tag.find_first_not_of("</");
  std::string name;
  for (; k < tag.size() && std::isalnum(static_cast<unsigned char>(tag[k])); ++k)
    name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(tag[k]))));
  return name;
}

bool parts_paragraphs(const std::string& name) {
  static constexpr std::array<std::string_view, 24> block_tags{
      "p",     "div",   "li",    "ul",    "ol", "h1",      "h2",      "h3",
      "h4",    "h5",    "h6",    "tr",    "table", "details", "summary", "blockquote",
      "pre",   "hr",    "dl",    "dt",    "dd", "section", "article", "center"};
  return std::find(block_tags.begin(), block_tags.end(), name) != block_tags.end();
}

}  // namespace

HtmlTag classify_html_tag(std::string_view tag) {
  if (tag.starts_with("<!--")) return HtmlTag::comment;
  return lower_name(tag) == "br" ? HtmlTag::line_break : HtmlTag::other;
}

std::string decode_entities(std::string_view text) {
  std::string out;
  for (size_t k = 0; k < text.size(); ++k) {
    size_t semi = text[k] == '&' ? text.find(';', k) : std::string_view::npos;
    // The limit keeps a bare & from pairing with a semicolon far off in the text; a name can have
    // at most 31 bytes.
    if (semi == std::string_view::npos || semi - k > 32) {
      out.push_back(text[k]);
      continue;
    }
    std::string_view name = text.substr(k + 1, semi - k - 1);
    std::optional<char32_t> c;
    if (name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::string_view digits = name.substr(hex ? 2 : 1);
      unsigned long value = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
      // The whole of the digits must be a number, so "&#12a;" stays as written, as does one that
      // overflows. "&#0;" and values above 0x10FFFF become the replacement character.
      if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty())
        c = value == 0 || value > 0x10FFFF ? U'\uFFFD' : static_cast<char32_t>(value);
    } else {
      for (const auto& [n, v] : named_entities)
        if (n == name) c = v;
    }
    if (!c) {
      // Only the & is copied; the loop goes on with the next byte, so the rest of the unknown name
      // follows as ordinary text.
      out.push_back(text[k]);
      continue;
    }
    append_utf8(out, *c);
    // Going on after the semicolon means nothing is decoded twice: "&amp;lt;" becomes "&lt;".
    k = semi;
  }
  return out;
}

HtmlText html_block_text(std::string_view html) {
  HtmlText out;
  std::string text;
  auto end_paragraph = [&] {
    std::string decoded = decode_entities(text);
    // Only ASCII blanks count as empty, so a paragraph holding just "&nbsp;" is kept, while one of
    // nothing but <br> is dropped.
    if (decoded.find_first_not_of(" \t\r\n") != std::string::npos) out.paragraphs.push_back(decoded);
    text.clear();
  };
  for (size_t k = 0; k < html.size();) {
    if (html[k] != '<') {  // a line end in the source is a blank; only <br> breaks the line
      text.push_back(html[k] == '\n' || html[k] == '\r' || html[k] == '\t' ? ' ' : html[k]);
      ++k;
      continue;
    }
    if (html.substr(k).starts_with("<!--")) {
      size_t end = html.find("-->", k + 4);
      k = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    size_t close = html.find('>', k);
    if (close == std::string_view::npos) {  // a lone < is text
      text.push_back(html[k++]);
      continue;
    }
    std::string_view tag = html.substr(k, close + 1 - k);
    std::string name = lower_name(tag);
    ++out.tags_dropped;
    k = close + 1;
    // tag[1] exists because a tag holds at least "<>"; the test keeps a stray closing tag from
    // starting a skip.
    if ((name == "script" || name == "style") && tag[1] != '/') {
      size_t end = html.find("</" + name, k);
      // The scan resumes on the closing tag itself, which is then read, and counted, like any
      // other.
      k = end == std::string_view::npos ? html.size() : end;
    } else if (name == "br") {
      text.push_back('\n');
    } else if (parts_paragraphs(name)) {
      // Opening and closing tags both flush: in "<p>a</p>b" the first flush is empty and dropped,
      // the second gives "a", and the last one, after the loop, gives "b".
      end_paragraph();
    } else if (name == "td" || name == "th") {
      text.push_back(' ');  // the cells of a row stay words apart
    }
  }
  end_paragraph();
  return out;
}

}  // namespace quire
