/*
 * Builds a book as one HTML page, held whole in memory. book_html reads the contents and makes the
 * index and the chapters side by side, each chapter's stored lines cut into rows of coloured
 * spans. Every attribute drawn goes into one shared set, and css() makes a class for each. The
 * style sheet can therefore be made only after the last chapter, though it stands first in the
 * page.
 */
#include "bind/html_export.h"

#include <array>
#include <cstdio>
#include <set>

#include "bind/book_contents.h"
#include "bind/print_form.h"
#include "bind/stored_line.h"
#include "screen/cp437.h"

namespace quire {

namespace {

constexpr std::array<const char*, 16> palette{
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

// The leading letter keeps the class name from starting with a digit, which a CSS selector would
// not take unescaped: 0x1F becomes "a1F".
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

// Cells as spans, one span for each stretch of one attribute.
void append_cells(std::string& out, std::span<const Cell> cells, std::set<uint8_t>& used) {
  for (size_t k = 0; k < cells.size();) {
    uint8_t attr = cells[k].attr;
    used.insert(attr);
    out += "<span class=\"" + attr_class(attr) + "\">";
    // The first cell always matches its own attribute, so each span holds at least one character
    // and the outer loop moves on.
    for (; k < cells.size() && cells[k].attr == attr; ++k) append_escaped(out, cp437_glyph(cells[k].character));
    out += "</span>";
  }
}

// The rows a chapter fills on screen, each text_width cells.
std::string chapter_rows(const ProgramImage& image, const BookChapter& chapter, std::set<uint8_t>& used) {
  const size_t width = image.word(Field::text_width);
  std::string out;
  for (const Bytes& line : chapter.lines) {
    LineCells cells = line_cells(line, image);
    size_t k = 0;
    // The test comes last so that an empty line still gives one row of blanks. With a width of 76,
    // a line of 100 cells gives rows of 76 and 24, and one of 152 gives exactly two.
    do {
      std::vector<Cell> row(cells.cells.begin() + static_cast<long>(k),
                            cells.cells.begin() + static_cast<long>(std::min(k + width, cells.cells.size())));
      // Counted before the padding below, so k passes over the line's own cells only.
      k += row.size();
      // Padding takes the attribute in force at the line's end, which carries its background to
      // the right edge.
      if (row.size() < width) row.resize(width, Cell{' ', cells.end_attr});
      append_cells(out, row, used);
      out += '\n';
    } while (k < cells.cells.size());
  }
  return out;
}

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
    // The low four bits are the foreground, the next three the background and the top bit
    // blinking: 0x9E is #FFFF55 on #0000AA, blinking.
    out += "." + attr_class(attr) + "{color:" + palette[attr & 0x0F] + ";background:" + palette[(attr >> 4) & 0x07];
    if (attr & 0x80) out += ";animation:blink 1s step-end infinite";
    out += "}\n";
  }
  return out;
}

}  // namespace

// Only the low four bits count, so 17 gives the colour of 1. The string is a literal and stays
// valid.
const char* pc_colour(unsigned colour) { return palette[colour & 0x0F]; }

std::string book_html(const ProgramImage& image) {
  BookContents contents = read_contents(image);
  std::set<uint8_t> used;
  Bytes title_bytes;
  append_print_form(title_bytes, image.field_bytes(Field::title));
  const std::string title = escaped(title_bytes);
  const uint8_t frame = image.colour(2), entry = image.colour(3), text = image.colour(1);
  // These three colour the headings and the pre blocks, which append_cells never sees; without
  // them here their classes could lack a rule.
  used.insert(frame);
  used.insert(entry);
  used.insert(text);

  std::string index = "<nav><h1 class=\"" + attr_class(frame) + "\">" + title + "</h1>\n<pre class=\"" +
                      attr_class(entry) + "\" id=\"index\">";
  std::string chapters;
  for (size_t c = 0; c < contents.chapters.size(); ++c) {
    // Chapters count from 1 on the page; the index link and the section's id share this number and
    // must stay alike.
    const std::string n = std::to_string(c + 1);
    const std::string subject = escaped(contents.chapters[c].subject);
    char number[24];
    std::snprintf(number, sizeof number, "%4zu  ", c + 1);
    index += std::string(number) + "<a href=\"#chapter-" + n + "\">" + subject + "</a>\n";
    chapters += "<section id=\"chapter-" + n + "\">\n<h2 class=\"" + attr_class(frame) + "\">Chapter " + n + ": " +
                subject + "</h2>\n<pre class=\"" + attr_class(text) + "\">" + chapter_rows(image, contents.chapters[c], used) +
                "</pre>\n</section>\n";
  }
  index += "</pre></nav>\n";
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
         "</title>\n<style>\n" + css(used) + "</style>\n</head>\n<body>\n" + index + chapters + "</body>\n</html>\n";
}

}  // namespace quire
