/*
 * Writes a book image back as source and proves the result by building it. The head comes first,
 * with just the settings that differ from the defaults, then the chapters line by line through
 * source_line(). A first build shows which worked-out fields the image stores differently, and
 * those are added to the head. A second build is compared with the image byte for byte; any
 * difference becomes the error, with the source still returned.
 */
#include "bind/plain_unpack.h"

#include <algorithm>
#include <cstdio>

#include "bind/book_builder.h"
#include "bind/book_contents.h"
#include "bind/field_values.h"
#include "bind/plain_source.h"
#include "bind/stored_line.h"
#include "screen/cp437.h"
#include "screen/stored_text.h"

namespace quire {

namespace {

// Fields the builder works out from the book itself: written only where a book stores
// something else.
bool is_derived(Field f) {
  switch (f) {
    case Field::subject_list_offset:
    case Field::text_base_offset:
    case Field::chapter_count:
    case Field::scan_limit:
    case Field::chapter_table_offset:
    case Field::title_pos:
    case Field::index_help_pos:
    case Field::chapter_help_long_pos:
    case Field::chapter_help_short_pos:
      return true;
    default:
      return false;
  }
}

std::string glyph(uint8_t b) {
  std::string out;
  append_utf8(out, cp437_glyph(b));
  return out;
}

std::string escape(std::span<const uint8_t> bytes) { return "#[" + hex_bytes(bytes) + "]"; }

std::string directive(const FieldInfo& f, std::span<const uint8_t> stored) {
  // format_field_value() settles whether the value is given as bytes, so it has to run before the
  // name is put together.
  bool as_bytes = false;
  std::string value = format_field_value(f, stored, as_bytes);
  std::string line = "@" + std::string(f.name) + (as_bytes ? ":bytes" : "");
  return value.empty() ? line + "\n" : line + " " + value + "\n";
}

std::string hex_directive(const char* name, std::span<const uint8_t> bytes) {
  std::string out;
  // Sixteen bytes go on a line, under a repeated directive. Empty `bytes` give no line at all.
  for (size_t k = 0; k < bytes.size(); k += 16)
    out += std::string("@") + name + " " + hex_bytes(bytes.subspan(k, std::min<size_t>(16, bytes.size() - k))) + "\n";
  return out;
}

bool same(std::span<const uint8_t> a, std::span<const uint8_t> b) { return std::ranges::equal(a, b); }

std::string chapters_source(const std::vector<BookChapter>& chapters) {
  std::string out;
  for (const BookChapter& ch : chapters) {
    out += "@chapter " + decode_cp437(ch.subject) + "\n";
    // Every stored line gives one source line, so an empty one stays as an empty line.
    for (const Bytes& line : ch.lines) out += source_line(line) + "\n";
  }
  return out;
}

}  // namespace

std::string source_line(std::span<const uint8_t> line) {
  using Kind = StoredItem::Kind;
  auto is_blank = [](const StoredItem& i) {
    // An open run, cut off by the line's end, is no blank; it is escaped further down.
    return (i.kind == Kind::run && !i.open) || (i.kind == Kind::character && i.value == ' ');
  };
  std::string out;
  for (Text t{line};;) {
    // Peeking does not move `t`; each branch below adds the item's length to t.at itself.
    StoredItem item = peek_item(t, Encoding::text_line);
    if (item.kind == Kind::end) break;
    const size_t start = t.at;
    if (is_blank(item)) {
      // A stretch of blanks reads back as blanks only when the builder would store
      // that many blanks exactly so.
      unsigned blanks = 0;
      // Runs and single spaces side by side are taken as one stretch, because the builder would
      // join them. The loop leaves `item` at whatever follows the stretch.
      for (; is_blank(item); item = peek_item(t, Encoding::text_line)) {
        blanks += item.kind == Kind::run ? item.blanks : 1;
        t.at += item.length;
      }
      std::span<const uint8_t> stored = line.subspan(start, t.at - start);
      Bytes canonical;
      put_blanks(canonical, blanks);
      // Three bytes of 0x20 differ from the single 0xE3 of put_blanks(), so they are escaped.
      // Blanks at the very end get an empty escape behind them, since blanks with nothing after
      // them are dropped when a line is built.
      if (blanks == 0 || !same(stored, canonical)) out += escape(stored);
      else out += std::string(blanks, ' ') + (item.kind == Kind::end ? "#[]" : "");
      continue;
    }
    t.at += item.length;
    std::span<const uint8_t> stored = line.subspan(start, item.length);
    if (item.open) {  // a # or 0xE0 with the line's end behind it
      out += escape(stored);
    } else if (item.kind == Kind::markup) {
      uint8_t c = item.value;
      // A run byte shown through # is what the builder makes of its character.
      if (c == '[' || (c == ' ' && t.peek() == 0)) out += escape(stored);
      else out += encoding::is_run_byte(c) ? glyph(c) : "#" + glyph(c);
    } else {  // a character, or the bytes of a ~ code as they stand
      for (uint8_t b : stored) {
        // A leading @ would make the line a directive; doubled, it reads back as text. Further
        // along the line `out` is no longer empty and @ stands as it is.
        if (out.empty() && b == '@') out += '@';
        out += glyph(b);
      }
    }
  }
  return out;
}

UnpackedBook unpack_book(const ProgramImage& image) {
  BookContents contents = read_contents(image);
  ProgramImage base = default_image_head();
  // The title is written even when it equals the default; the other fields only where they differ.
  std::string head = directive(field_info(Field::title), image.field_bytes(Field::title));
  for (const FieldInfo& f : config_fields)
    if (f.id != Field::title && !is_derived(f.id) && !same(image.field_bytes(f.id), base.field_bytes(f.id)))
      head += directive(f, image.field_bytes(f.id));
  // The jump is the first three bytes of an image.
  if (!same(contents.jump, base.bytes().first(3))) head += hex_directive("jump", contents.jump);
  if (!same(contents.code, base.bytes().subspan(config_block_end))) {
    head += hex_directive("code", contents.code);
    // hex_directive() writes nothing for empty code, which would read as the default code; a bare
    // @code says that there is none.
    if (contents.code.empty()) head += "@code\n";
  }
  const std::string chapters = chapters_source(contents.chapters);

  // What the builder works out and the book stores otherwise is written out as well.
  BuiltBook first = build_book(parse_plain_source(head + "\n" + chapters));
  if (!first.image.empty()) {
    ProgramImage built(first.image);
    for (const FieldInfo& f : config_fields)
      if (is_derived(f.id) && !same(built.field_bytes(f.id), image.field_bytes(f.id)))
        head += directive(f, image.field_bytes(f.id));
  }
  UnpackedBook out{head + "\n" + chapters, {}};
  // Built anew from the finished source, because the fields just added may change the image.
  BuiltBook again = build_book(parse_plain_source(out.source));
  if (same(again.image, image.bytes())) return out;
  // Ends at the first differing byte, or at the shorter length when one image is the beginning of
  // the other.
  size_t at = 0;
  while (at < again.image.size() && at < image.size() && again.image[at] == image.at(at)) ++at;
  char offset[16];
  std::snprintf(offset, sizeof offset, "0x%04zX", at);
  out.error = std::string("this image is not laid out as quire-bind lays out books (it differs from the "
                          "rebuilt one at offset ") + offset + "), so no source gives it back";
  return out;
}

}  // namespace quire
