/*
 * Turns the inline content of cmark blocks into glyphs: code page 437 bytes, each with a look and
 * break flags. inlines() walks a block and hands its literals to text(), which folds blanks and
 * passes the rest to character(); code() does the same for preformatted text, with tab stops.
 * Inexact characters, dropped tags and link addresses gather in members along the way. So finish()
 * has to come after the last block, and take_notes() wherever the numbering of links is to start
 * again at 1.
 */
#include "bind/markdown_text.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "bind/cp437_fallback.h"
#include "bind/html_text.h"
#include "host/utf8.h"
#include "screen/cp437.h"

namespace quire {

namespace {


// cmark returns null for a node without a literal, and a string_view must not be built from null.
std::string_view literal(cmark_node* n) {
  const char* s = cmark_node_get_literal(n);
  return s ? std::string_view(s) : std::string_view();
}

struct IterDeleter {
  void operator()(cmark_iter* it) const { cmark_iter_free(it); }
};

}  // namespace

MarkdownText::MarkdownText(std::string_view markdown, const MarkdownOptions& options, BookSource& book)
    : options_(options), book_(book) {
  // Running while start <= size gives a text that ends in a newline one last empty line, and an
  // empty text one line, so lines_[n - 1] is source line n.
  for (size_t start = 0; start <= markdown.size();) {
    size_t end = markdown.find('\n', start);
    if (end == std::string_view::npos) end = markdown.size();
    lines_.push_back(markdown.substr(start, end - start));
    start = end + 1;
  }
}

// The character column (from 1) of `utf8` at or after byte `from` of `line`: characters
// are looked for in source order, so repeated ones find their own places.
int MarkdownText::column_of(int line, size_t from, std::string_view utf8) {
  // Line numbers count from 1; one outside the source gives column 1 instead of an index past
  // lines_.
  if (line < 1 || static_cast<size_t>(line) > lines_.size()) return 1;
  std::string_view text = lines_[line - 1];
  // A reference, so a hit moves the starting point of the next search on this line. A two-byte
  // character found at byte 3 sets it to 5, and the same character is then looked for from byte 5.
  size_t& searched = searched_[line];
  size_t at = text.find(utf8, std::max(searched, from));
  // The character may not stand in the source as itself, as with an entity. The node's own start
  // serves then, held within the line because substr throws beyond its end.
  if (at == std::string_view::npos) at = std::min(from, text.size());
  else searched = at + utf8.size();
  return static_cast<int>(utf8_length(text.substr(0, at))) + 1;
}

// Strict or not, the fallback bytes are put out. Strict mode records a problem at once; otherwise
// the place is kept for the single warning of finish().
void MarkdownText::character(Glyphs& out, char32_t c, Look look, int line, size_t byte_column) {
  Cp437Form form = cp437_form(c);
  if (form_is_a_guess(form)) {
    std::string utf8;
    // Malformed input has no character to look for in the line, so its column stays 1.
    if (c != bad_utf8) append_utf8(utf8, c);
    int column = utf8.empty() ? 1 : column_of(line, byte_column, utf8);
    if (options_.strict) {
      book_.problems.push_back({line, strict_refusal(c), column});
    } else {
      replaced_.push_back({line, column});
      if (form.match == Cp437Match::none) ++unknown_;
    }
  }
  for (char b : form.bytes) out.push_back({static_cast<uint8_t>(b), look});
}

// `byte_column` is the start of the whole node and stays the same for each character; column_of()
// moves on past those already found.
void MarkdownText::text(Glyphs& out, std::string_view s, Look look, int line, size_t byte_column) {
  // Blanks in code are kept as many as they are; a line may end at the first of them.
  bool after_blank = false;
  for (size_t k = 0; k < s.size();) {
    char32_t c = next_utf8(s, k);
    bool blank = c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
    // For "a  b" in code the first blank gets true and the second false; outside code both get
    // true.
    if (blank) out.push_back({' ', look, !(look == Look::code && after_blank)});
    else character(out, c, look, line, byte_column);
    after_blank = blank;
  }
}

void MarkdownText::code(Glyphs& out, std::string_view s, int line) {
  constexpr size_t tab_stop = 8;
  for (size_t k = 0; k < s.size();) {
    char32_t c = next_utf8(s, k);
    // Fills up to the next multiple of 8: 3 glyphs become 8, and 8 become 16. The size of `out` is
    // taken as the column, so `out` must hold nothing but the current line.
    if (c == U'\t') out.resize((out.size() / tab_stop + 1) * tab_stop, Glyph{' ', Look::code});
    else if (c == U' ' || c == U'\r') out.push_back({' ', Look::code});
    else character(out, c, Look::code, line, 0);
  }
}

void MarkdownText::dropped_html(int line, int tags) {
  if (tags == 0) return;
  // Tested before the count grows, so html_line_ stays at the first dropped tag.
  if (html_tags_ == 0) html_line_ = line;
  html_tags_ += tags;
}

void MarkdownText::end_link(Glyphs& out, cmark_node* link, size_t text_from, bool notes) {
  if (!notes) return;
  const char* url_text = cmark_node_get_url(link);
  std::string url = url_text ? url_text : "";
  if (url.empty() || url.starts_with("#")) return;  // a place in this page: its text says enough
  std::string shown;
  for (size_t k = text_from; k < out.size(); ++k) shown.push_back(static_cast<char>(out[k].byte));
  if (url == shown || url == "mailto:" + shown || url.ends_with("://" + shown)) return;
  auto found = std::find(notes_.begin(), notes_.end(), url);
  // An address seen before keeps its number: the second entry gives [2] again. The number is taken
  // before push_back, which may invalidate `found`.
  size_t number = static_cast<size_t>(found - notes_.begin()) + 1;
  if (found == notes_.end()) notes_.push_back(url);
  for (char d : "[" + std::to_string(number) + "]") out.push_back({static_cast<uint8_t>(d), Look::plain});
}

Glyphs MarkdownText::inlines(cmark_node* block, Look look, bool notes) {
  Glyphs out;
  const int block_line = cmark_node_get_start_line(block);
  int emphasis = 0;
  std::vector<size_t> opened;  // where each open link's or image's text begins
  std::unique_ptr<cmark_iter, IterDeleter> it(cmark_iter_new(block));
  for (cmark_event_type ev; (ev = cmark_iter_next(it.get())) != CMARK_EVENT_DONE;) {
    cmark_node* n = cmark_iter_get_node(it.get());
    // The iterator also reports entering and leaving the block itself.
    if (n == block) continue;
    const bool enter = ev == CMARK_EVENT_ENTER;
    // Emphasis is a depth, so leaving an inner level keeps the outer one bright. It changes only
    // the plain look; any other look of the block stays.
    const Look now = look == Look::plain && emphasis > 0 ? Look::bright : look;
    int line = cmark_node_get_start_line(n);
    // cmark columns count from 1, with 0 for an unknown one; here they become byte offsets from 0.
    size_t column = cmark_node_get_start_column(n) > 0 ? cmark_node_get_start_column(n) - 1 : 0;
    if (line <= 0) line = block_line;
    switch (cmark_node_get_type(n)) {
      case CMARK_NODE_TEXT:
        text(out, literal(n), now, line, column);
        break;
      case CMARK_NODE_CODE:
        text(out, literal(n), Look::code, line, column);
        break;
      case CMARK_NODE_HTML_INLINE:
        switch (classify_html_tag(literal(n))) {
          case HtmlTag::comment: break;
          // A line break tag still breaks the line, and is counted among the dropped tags as well;
          // a comment vanishes uncounted.
          case HtmlTag::line_break: out.push_back({' ', now, false, true}); [[fallthrough]];
          case HtmlTag::other: dropped_html(line, 1); break;
        }
        break;
      case CMARK_NODE_SOFTBREAK:
        // A soft break is a blank where the line may end; the fourth field, set for a hard break,
        // makes it end there.
        out.push_back({' ', now, true});
        break;
      case CMARK_NODE_LINEBREAK:
        out.push_back({' ', now, false, true});
        break;
      case CMARK_NODE_EMPH:
      case CMARK_NODE_STRONG:
        emphasis += enter ? 1 : -1;
        break;
      case CMARK_NODE_LINK:
        if (enter) {
          opened.push_back(out.size());
        } else {
          // `opened` is a stack because a link's text can hold an image; its top is the start of
          // the link being closed.
          end_link(out, n, opened.back(), notes);
          opened.pop_back();
        }
        break;
      case CMARK_NODE_IMAGE:
        if (enter) {
          opened.push_back(out.size());
          out.push_back({'[', now});
        } else {
          // Only the '[' pushed on entry stands behind the saved position, so it is taken back.
          if (out.size() == opened.back() + 1) out.pop_back();  // no description: nothing to show
          else out.push_back({']', now});
          opened.pop_back();
        }
        break;
      default:  // strikethrough and anything new: the text inside is kept
        break;
    }
  }
  return out;
}

std::vector<std::string> MarkdownText::take_notes() { return std::exchange(notes_, {}); }

// Nothing is reset here, so a second call would add the same warnings again.
void MarkdownText::finish() {
  if (!replaced_.empty()) book_.warnings.push_back({0, closest_forms_warning(options_.name, replaced_, unknown_)});
  if (html_tags_ > 0)
    book_.warnings.push_back({html_line_, std::to_string(html_tags_) +
                                              (html_tags_ == 1 ? " HTML tag" : " HTML tags") +
                                              " dropped, their text kept"});
}

}  // namespace quire
