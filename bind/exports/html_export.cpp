#include "bind/exports/html_export.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "bind/exports/print_form.h"
#include "host/utf8.h"
#include "print/printout_layout.h"
#include "screen/cp437.h"
#include "screen/pc_colours.h"
#include "screen/text_line.h"
#include "views/chapter_view.h"

namespace quire {

namespace {

std::string css_colour(unsigned pc) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(pc_rgb[pc & 0x0F]));
  return buf;
}

std::string attr_class(uint8_t attr) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "a%02X", attr);
  return buf;
}

void append_escaped(std::string& out, char32_t c) {
  switch (c) {
    case U'&': out += "&amp;"; break;
    case U'<': out += "&lt;"; break;
    case U'>': out += "&gt;"; break;
    case U'"': out += "&quot;"; break;
    default: append_utf8(out, c);
  }
}

std::string escaped(std::span<const uint8_t> bytes) {
  std::string out;
  for (uint8_t b : bytes) append_escaped(out, cp437_glyph(b));
  return out;
}

// The cells of one row as spans, one span for each stretch of one attribute.
std::string row_html(std::span<const uint8_t> cells) {
  std::string out;
  for (size_t k = 0; k + 1 < cells.size();) {
    uint8_t attr = cells[k + 1];
    out += "<span class=\"" + attr_class(attr) + "\">";
    for (; k + 1 < cells.size() && cells[k + 1] == attr; k += 2) append_escaped(out, cp437_glyph(cells[k]));
    out += "</span>";
  }
  return out + "\n";
}

// Every row chapter `i` fills in the chapter view, in order, handed to `row` as its
// screen cells (character, attribute) until `row` returns false. Each stored line is
// drawn by the view's own renderer into a scratch screen, row after row, until its NUL
// has been read. A row that takes no byte of the line ends the line: no later row could
// show more of it (a text_width of 0 does that).
template <class Row>
bool for_each_row(const ProgramImage& image, unsigned i, Row&& row) {
  ScreenMemory scratch;
  const Canvas canvas{scratch, image};
  const ScreenOffset pos = static_cast<ScreenOffset>(chapter_text_start(image) % row_bytes & ~1u);
  const size_t width = std::min<size_t>(image.word(Field::text_width), screen_columns - pos / 2);
  const std::span<const uint8_t> cells = std::span<const uint8_t>(scratch.bytes()).subspan(pos, 2 * width);
  const ChapterEntry chapter = image.find_chapter(i);
  Text text = chapter_text(image, chapter.start);
  for (unsigned l = 0; l < chapter.lines; ++l) {
    size_t nul = text.at;
    while (nul < text.bytes.size() && text.bytes[nul] != 0) ++nul;
    while (text.at <= nul) {
      TextLineResult drawn = render_text_line(canvas, pos, text);
      if (drawn.next.at == text.at) {
        text.at = nul + 1;
        break;
      }
      text = drawn.next;
      if (!row(cells)) return false;
    }
  }
  return true;
}

// Subjects in order from the subject list, each up to its NUL or the image's end.
class Subjects {
 public:
  explicit Subjects(const ProgramImage& image) : image_(image), at_(image.word(Field::subject_list_offset)) {}
  std::string next() {
    size_t start = std::min(at_, image_.size());
    while (at_ < image_.size() && image_.at(at_) != 0) ++at_;
    size_t end = std::min(at_, image_.size());
    ++at_;
    return escaped(image_.bytes().subspan(start, end - start));
  }

 private:
  const ProgramImage& image_;
  size_t at_;
};

std::string css(const std::set<uint8_t>& used) {
  std::string out =
      "body{background:#000;color:#AAAAAA;font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",monospace;"
      "margin:1em}\n"
      // Rows as tall as the glyphs' own boxes, so that backgrounds meet without gaps.
      "pre{font-family:inherit;font-size:16px;line-height:1.1;margin:0 0 1.5em 0;display:inline-block}\n"
      "h1,h2{font-size:16px;font-weight:normal;margin:0.5em 0;display:table}\n"
      "a{color:inherit}\n"
      "@keyframes blink{50%{color:transparent}}\n.blink{animation:blink 1s step-end infinite}\n";
  for (uint8_t attr : used) {
    out += "." + attr_class(attr) + "{color:" + css_colour(attr & 0x0F) + ";background:" + css_colour((attr >> 4) & 0x07);
    if (attr & 0x80) out += ";animation:blink 1s step-end infinite";
    out += "}\n";
  }
  return out;
}

}  // namespace

std::string html_escaped(std::span<const uint8_t> bytes) { return escaped(bytes); }

bool write_book_html(const ProgramImage& image, const ByteWriter& write) {
  const unsigned count = image.word(Field::chapter_count);
  const uint8_t frame = image.colour(2), entry = image.colour(3), text = image.colour(1);
  // The style sheet comes first and names the attributes the rows use: a first pass
  // over the rows finds them, so that the page need not be held until its end.
  std::set<uint8_t> used{frame, entry, text};
  for (unsigned c = 0; c < count; ++c)
    for_each_row(image, c, [&used](std::span<const uint8_t> cells) {
      for (size_t k = 1; k < cells.size(); k += 2) used.insert(cells[k]);
      return true;
    });
  Bytes title_bytes;
  append_print_form(title_bytes, image.field_bytes(Field::title));
  const std::string title = escaped(title_bytes);
  if (!write("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
             "</title>\n<style>\n" + css(used) + "</style>\n</head>\n<body>\n<nav><h1 class=\"" + attr_class(frame) +
             "\">" + title + "</h1>\n<pre class=\"" + attr_class(entry) + "\" id=\"index\">"))
    return false;
  Subjects subjects(image);
  for (unsigned c = 0; c < count; ++c) {
    const std::string n = std::to_string(c + 1);
    char number[24];
    std::snprintf(number, sizeof number, "%4u  ", c + 1);
    if (!write(std::string(number) + "<a href=\"#chapter-" + n + "\">" + subjects.next() + "</a>\n")) return false;
  }
  if (!write("</pre></nav>\n")) return false;
  Subjects again(image);
  for (unsigned c = 0; c < count; ++c) {
    const std::string n = std::to_string(c + 1);
    if (!write("<section id=\"chapter-" + n + "\">\n<h2 class=\"" + attr_class(frame) + "\">Chapter " + n + ": " +
               again.next() + "</h2>\n<pre class=\"" + attr_class(text) + "\">"))
      return false;
    if (!for_each_row(image, c, [&write](std::span<const uint8_t> cells) { return write(row_html(cells)); }))
      return false;
    if (!write("</pre>\n</section>\n")) return false;
  }
  return write("</body>\n</html>\n");
}

std::string book_html(const ProgramImage& image) {
  std::string out;
  write_book_html(image, [&out](std::string_view piece) {
    out += piece;
    return true;
  });
  return out;
}

}  // namespace quire
