#include "bind/documents/markdown_text.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "bind/documents/cp437_fallback.h"
#include "bind/documents/html_text.h"
#include "bind/documents/source_lines.h"
#include "host/utf8.h"

namespace quire {

namespace {


std::string_view literal(cmark_node* n) {
  const char* s = cmark_node_get_literal(n);
  return s ? std::string_view(s) : std::string_view();
}

struct IterDeleter {
  void operator()(cmark_iter* it) const { cmark_iter_free(it); }
};

}  // namespace

MarkdownText::MarkdownText(std::string_view markdown, const MarkdownOptions& options, BookSource& book)
    : markdown_(markdown), lines_text_(markdown), options_(options), book_(book) {}

namespace {

// Where the first byte that is no UTF-8 stands at or after `from`.
size_t first_malformed(std::string_view text, size_t from) {
  for (size_t k = from; k < text.size();) {
    const size_t at = k;
    if (next_utf8(text, k) == bad_utf8) return at;
  }
  return std::string_view::npos;
}

}  // namespace

// The character column (from 1) of `ch` at or after byte `from` of `line`: its letter
// and marks are looked for in source order, so repeated ones find their own places, and
// the characters before them are counted once, as the search moves on. cmark gives a
// byte that is no UTF-8 as U+FFFD, which is looked for as that byte.
int MarkdownText::column_of(int line, size_t from, const ShownCharacter& ch) {
  // The lines are found when a place is first asked for: most documents need none, and
  // a list of every line would cost more than a text of short lines itself.
  // As cmark counts them: a CR alone ends a line too.
  if (lines_.empty())
    for (size_t start = 0; start <= lines_text_.size();) lines_.push_back(next_source_line(lines_text_, start));
  if (line < lines_first_ || static_cast<size_t>(line - lines_first_) >= lines_.size()) return 1;
  std::string_view text = lines_[static_cast<size_t>(line - lines_first_)];
  LineSearch& search = searched_[line];
  // The marks of one letter are found where the letter was.
  const size_t start = ch.cluster.data() == search.cluster ? search.cluster_at : std::max(search.searched, from);
  search.cluster = ch.cluster.data();
  // What is not in the line (a character an entity wrote) is looked for there once.
  auto missing = search.missing.find(std::string(ch.cluster));
  size_t at = missing != search.missing.end() && missing->second <= start ? std::string_view::npos
                                                                           : text.find(ch.cluster, start);
  if (at == std::string_view::npos && missing == search.missing.end()) search.missing.emplace(ch.cluster, start);
  size_t length = ch.cluster.size();
  size_t inside = utf8_length(ch.cluster.substr(0, static_cast<size_t>(ch.source.data() - ch.cluster.data())));
  if (at == std::string_view::npos && ch.c == U'\uFFFD') at = first_malformed(text, start), length = 1, inside = 0;
  if (at == std::string_view::npos) at = std::min(from, text.size()), inside = 0;
  else search.searched = at + length, search.cluster_at = at;
  if (at < search.counted_to) search.counted_to = search.columns = 0;  // behind the count: count afresh
  search.columns += utf8_length(text.substr(search.counted_to, at - search.counted_to));
  search.counted_to = at;
  return static_cast<int>(search.columns + inside) + 1;
}

void MarkdownText::character(Glyphs& out, const ShownCharacter& ch, Look look, int line, size_t byte_column) {
  const char32_t c = ch.c;
  ShownForm form = shown_form(c, options_.page);
  if (form_is_a_guess(form)) {
    // Only the first places are told: past them a character's column is never asked.
    const bool told = options_.strict ? refused_.count == 0 : replaced_.first.size() < FormTally::places_kept;
    const int column = told ? column_of(line, byte_column, ch) : 0;
    if (options_.strict) {
      refused_.add(book_.problems, {line, strict_refusal(c, options_.page), column});
    } else if (const std::vector<int>* lines = options_.source_lines) {
      replaced_.add({line > 0 && static_cast<size_t>(line) <= lines->size() ? (*lines)[line - 1] : 0, 0}, form.match);
    } else {
      replaced_.add({line, column}, form.match);
    }
  }
  for (char b : form.bytes) out.push_back({static_cast<uint8_t>(b), look});
}

namespace {

// Whether the byte at `at` is ASCII that stands as itself: no mark after it composes
// with it. Such bytes, most of any text, are given their cells without asking what
// characters they are; `blank_feed` says whether a line feed is one of them.
bool stands_alone(std::string_view s, size_t at, bool blank_feed) {
  const auto b = static_cast<unsigned char>(s[at]);
  const bool plain = (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\r' || (blank_feed && b == '\n');
  return plain && ascii_stands_alone(s, at);
}

// The end of the stretch from `at` of bytes that do not stand alone: ShownText reads it.
size_t end_of_others(std::string_view s, size_t at, bool blank_feed) {
  while (at < s.size() && !stands_alone(s, at, blank_feed)) ++at;
  return at;
}

}  // namespace

void MarkdownText::text(Glyphs& out, std::string_view s, Look look, int line, size_t byte_column) {
  // Blanks in code are kept as many as they are; a line may end at the first of them.
  bool after_blank = false;
  const auto blank_or = [&](char32_t c, auto&& other) {
    const bool blank = c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
    if (blank) out.push_back({' ', look, !(look == Look::code && after_blank)});
    else other();
    after_blank = blank;
  };
  // Room for the text's bytes at once, as the vector grows: most are a cell each.
  if (out.capacity() - out.size() < s.size()) out.reserve(std::max(out.capacity() * 2, out.size() + s.size()));
  // The bytes that stand alone, by a table: 1 a character, 2 a blank (a line feed too).
  static constexpr std::array<uint8_t, 256> alone = [] {
    std::array<uint8_t, 256> kind{};
    for (unsigned b = 0x20; b < 0x7F; ++b) kind[b] = b == ' ' ? 2 : 1;
    kind['\t'] = kind['\r'] = kind['\n'] = 2;
    return kind;
  }();
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
  for (size_t at = 0; at < s.size();) {
    for (; at < s.size(); ++at) {
      const uint8_t b = bytes[at];
      const uint8_t kind = alone[b];
      if (kind == 0 || (at + 1 < s.size() && bytes[at + 1] >= 0x80)) break;  // a mark may follow
      if (kind == 2) {
        out.push_back({' ', look, !(look == Look::code && after_blank)});
      } else {
        out.push_back({b, look});
      }
      after_blank = kind == 2;
    }
    const size_t end = end_of_others(s, at, true);
    ShownText shown(s.substr(at, end - at));
    for (ShownCharacter ch; shown.next(ch);) blank_or(ch.c, [&] { character(out, ch, look, line, byte_column); });
    at = end;
  }
}

void MarkdownText::code(Glyphs& out, std::string_view s, int line) {
  constexpr size_t tab_stop = 8;
  if (out.capacity() - out.size() < s.size()) out.reserve(std::max(out.capacity() * 2, out.size() + s.size()));
  const auto cell = [&](char32_t c, auto&& other) {
    if (c == U'\t') out.resize((out.size() / tab_stop + 1) * tab_stop, Glyph{' ', Look::code});
    else if (c == U' ' || c == U'\r') out.push_back({' ', Look::code});
    else other();
  };
  for (size_t at = 0; at < s.size();) {
    for (; at < s.size() && stands_alone(s, at, false); ++at) {
      const auto b = static_cast<uint8_t>(s[at]);
      cell(b, [&] { out.push_back({b, Look::code}); });
    }
    const size_t end = end_of_others(s, at, false);
    ShownText shown(s.substr(at, end - at));
    for (ShownCharacter ch; shown.next(ch);) cell(ch.c, [&] { character(out, ch, Look::code, line, 0); });
    at = end;
  }
}

void MarkdownText::lines_from(int first_line, std::string_view stretch) {
  line_offset_ = first_line - 1;
  if (stretch.empty()) return;
  lines_text_ = stretch;
  lines_first_ = first_line;
  lines_.clear();
}

void MarkdownText::dropped_html(int line, int tags) {
  if (tags == 0) return;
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
  // Looked up by its address, so that a chapter of many links costs each link once.
  const auto [found, fresh] = note_numbers_.try_emplace(url, notes_.size() + 1);
  const size_t number = found->second;
  if (fresh) notes_.push_back(url);
  for (char d : "[" + std::to_string(number) + "]") out.push_back({static_cast<uint8_t>(d), Look::plain});
}

Glyphs MarkdownText::inlines(cmark_node* block, Look look, bool notes) {
  Glyphs out;
  inlines(out, block, look, notes);
  return out;
}

void MarkdownText::inlines(Glyphs& out, cmark_node* block, Look look, bool notes) {
  out.clear();
  const int block_line = document_line(cmark_node_get_start_line(block));
  int emphasis = 0;
  std::vector<size_t> opened;  // where each open link's or image's text begins
  std::unique_ptr<cmark_iter, IterDeleter> it(cmark_iter_new(block));
  for (cmark_event_type ev; (ev = cmark_iter_next(it.get())) != CMARK_EVENT_DONE;) {
    cmark_node* n = cmark_iter_get_node(it.get());
    if (n == block) continue;
    const bool enter = ev == CMARK_EVENT_ENTER;
    const Look now = look == Look::plain && emphasis > 0 ? Look::bright : look;
    int line = cmark_node_get_start_line(n);
    size_t column = cmark_node_get_start_column(n) > 0 ? cmark_node_get_start_column(n) - 1 : 0;
    line = line <= 0 ? block_line : document_line(line);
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
          case HtmlTag::line_break: out.push_back({' ', now, false, true}); [[fallthrough]];
          case HtmlTag::other: dropped_html(line, 1); break;
        }
        break;
      case CMARK_NODE_SOFTBREAK:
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
          end_link(out, n, opened.back(), notes);
          opened.pop_back();
        }
        break;
      case CMARK_NODE_IMAGE:
        if (enter) {
          opened.push_back(out.size());
          out.push_back({'[', now});
        } else {
          if (out.size() == opened.back() + 1) out.pop_back();  // no description: nothing to show
          else out.push_back({']', now});
          opened.pop_back();
        }
        break;
      default:  // strikethrough and anything new: the text inside is kept
        break;
    }
  }
}

std::vector<std::string> MarkdownText::take_notes() {
  note_numbers_.clear();
  return std::exchange(notes_, {});
}

void MarkdownText::finish() {
  say_character_forms(book_.problems, book_.warnings, refused_, replaced_, options_.name, options_.page);
  if (html_tags_ > 0)
    book_.warnings.push_back({html_line_, std::to_string(html_tags_) +
                                              (html_tags_ == 1 ? " HTML tag" : " HTML tags") +
                                              " dropped, their text kept"});
}

}  // namespace quire
