/*
 * Writes a book as a single web page by filling the marks of a built-in template. write_book_web
 * walks the template once, passes the text between marks through and asks part() for each
 * replacement. Binary parts go in as base64: the book and the script are gzipped here, the module
 * and the fonts come gzipped already. The book's code page picks both the font and the glyph
 * table, so the two agree.
 */
#include "bind/exports/web_export.h"

#include <cstdio>
#include <string>

#include "bind/exports/gzipped.h"
#include "bind/exports/html_export.h"
#include "bind/exports/print_form.h"
#include "bind/exports/web_assets.h"
#include "screen/code_page.h"

namespace quire {

namespace {

std::string base64(std::string_view bytes) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t k = 0; k < bytes.size(); k += 3) {
    // The cast comes first because a signed char of 0x80 or more would spread its sign over the
    // whole group.
    uint32_t group = static_cast<uint8_t>(bytes[k]) << 16;
    if (k + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[k + 1]) << 8;
    if (k + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[k + 2]);
    out += digits[group >> 18 & 63];
    out += digits[group >> 12 & 63];
    // '=' stands for each byte the last group lacks: the single byte 0x41 gives "QQ==".
    out += k + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
    out += k + 2 < bytes.size() ? digits[group & 63] : '=';
  }
  return out;
}

std::string_view as_text(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string_view font_of(CodePage page) {
  switch (page) {
    case CodePage::cp850: return web_assets::font_850();
    case CodePage::cp852: return web_assets::font_852();
    case CodePage::cp866: return web_assets::font_866();
    case CodePage::cp737: return web_assets::font_737();
    case CodePage::cp437: break;
  }
  return web_assets::font_437();
}

// The tables as the build wrote them hold code page 437's glyphs: a book in another page
// has its own in their place, in the same form.
std::string tables_for(CodePage page) {
  std::string tables(web_assets::tables());
  if (page == CodePage::cp437) return tables;
  constexpr std::string_view open = "const QUIRE_GLYPHS = [", close = "\n].map(";
  const size_t from = tables.find(open), to = tables.find(close, from);
  // Without both markers the built-in tables go out unchanged, code page 437's glyphs included.
  if (from == std::string::npos || to == std::string::npos) return tables;
  std::string glyphs;
  char number[16];
  for (unsigned b = 0; b < 256; ++b) {
    std::snprintf(number, sizeof number, "%s0x%04X,", b % 16 == 0 ? "\n  " : " ",
                  static_cast<unsigned>(code_page_glyph(page, static_cast<uint8_t>(b))));
    glyphs += number;
  }
  // Only the text between the markers is replaced; both stay, so the script around the list still
  // parses.
  return tables.replace(from + open.size(), to - from - open.size(), glyphs);
}

std::string part(std::string_view name, const ProgramImage& image) {
  if (name == "TITLE") {
    Bytes title;
    append_print_form(title, image.field_bytes(Field::title));
    return html_escaped(title);
  }
  if (name == "FONT") return base64(font_of(book_code_page(image)));
  if (name == "STYLE") return std::string(web_assets::style());
  if (name == "MODULE") return base64(web_assets::module());
  if (name == "BOOK") return base64(gzipped(as_text(image.bytes())));
  if (name == "SCRIPT") return base64(gzipped(tables_for(book_code_page(image)) + "\n" + std::string(web_assets::script())));
  // An unknown name leaves nothing in its mark's place.
  return {};
}

}  // namespace

// The template's @QUIRE_NAME@ marks are filled in as the page is written.
bool write_book_web(const ProgramImage& image, const ByteWriter& write) {
  constexpr std::string_view mark = "@QUIRE_";
  std::string_view page = web_assets::page();
  size_t at = 0;
  while (true) {
    size_t open = page.find(mark, at);
    if (open == page.npos) return write(page.substr(at));
    size_t close = page.find('@', open + mark.size());
    // A mark without its closing @ is written as it stands, with the rest of the page.
    if (close == page.npos) return write(page.substr(at));
    if (!write(page.substr(at, open - at))) return false;
    if (!write(part(page.substr(open + mark.size(), close - open - mark.size()), image))) return false;
    // The search goes on in the template behind the mark, so a title that itself contains
    // "@QUIRE_" is not filled in.
    at = close + 1;
  }
}

}  // namespace quire
