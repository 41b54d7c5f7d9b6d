#include "bind/exports/plain_unpack.h"

#include <algorithm>
#include <optional>

#include "bind/images/book_builder.h"
#include "bind/images/book_contents.h"
#include "bind/images/dos_reader.h"
#include "bind/images/field_values.h"
#include "bind/documents/plain_source.h"
#include "bind/documents/stored_line.h"
#include "bind/images/image_head.h"
#include "host/utf8.h"
#include "screen/code_page.h"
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

std::string glyph(uint8_t b, CodePage page) {
  std::string out;
  append_utf8(out, code_page_glyph(page, b));
  return out;
}

std::string escape(std::span<const uint8_t> bytes) { return "#[" + hex_bytes(bytes) + "]"; }

std::string directive(const FieldInfo& f, std::span<const uint8_t> stored, CodePage page) {
  bool as_bytes = false;
  std::string value = format_field_value(f, stored, as_bytes, page);
  std::string line = "@" + std::string(f.name) + (as_bytes ? ":bytes" : "");
  return value.empty() ? line + "\n" : line + " " + value + "\n";
}

std::string hex_directive(const char* name, std::span<const uint8_t> bytes) {
  std::string out;
  for (size_t k = 0; k < bytes.size(); k += 16)
    out += std::string("@") + name + " " + hex_bytes(bytes.subspan(k, std::min<size_t>(16, bytes.size() - k))) + "\n";
  return out;
}

bool same(std::span<const uint8_t> a, std::span<const uint8_t> b) { return std::ranges::equal(a, b); }

// `source` built as `image` was: a DOS program again when its code region is quire's DOS
// reader, which the source leaves out.
BuiltBook rebuild(const ProgramImage& image, const std::string& source) {
  BookSource parsed = parse_plain_source(source);
  parsed.dos_program = is_dos_reader(read_contents(image).code);
  return build_book(parsed);
}

std::string chapters_source(const std::vector<BookChapter>& chapters, CodePage page) {
  std::string out;
  for (const BookChapter& ch : chapters) {
    out += "@chapter " + from_code_page(ch.subject, page) + "\n";
    if (const std::optional<SharedLines>& s = ch.shares) {
      out += "@same " + std::to_string(s->chapter + 1);
      if (s->first != 0 || s->count != chapters[s->chapter].lines.size())
        out += " " + std::to_string(s->first + 1) + " " + std::to_string(s->count);
      out += "\n";
    }
    for (const Bytes& line : ch.lines) out += source_line(line, page) + "\n";
  }
  return out;
}

}  // namespace

std::string source_line(std::span<const uint8_t> line, CodePage page) {
  using Kind = StoredItem::Kind;
  auto is_blank = [](const StoredItem& i) {
    return (i.kind == Kind::run && !i.open) || (i.kind == Kind::character && i.value == ' ');
  };
  std::string out;
  for (Text t{line};;) {
    StoredItem item = peek_item(t, Encoding::text_line);
    if (item.kind == Kind::end) break;
    const size_t start = t.at;
    if (is_blank(item)) {
      // A stretch of blanks reads back as blanks only when the builder would store
      // that many blanks exactly so.
      unsigned blanks = 0;
      for (; is_blank(item); item = peek_item(t, Encoding::text_line)) {
        blanks += item.kind == Kind::run ? item.blanks : 1;
        t.at += item.length;
      }
      std::span<const uint8_t> stored = line.subspan(start, t.at - start);
      Bytes canonical;
      put_blanks(canonical, blanks);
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
      else out += encoding::is_run_byte(c) ? glyph(c, page) : "#" + glyph(c, page);
    } else {  // a character, or the bytes of a ~ code as they stand
      for (uint8_t b : stored) {
        if (out.empty() && b == '@') out += '@';
        out += glyph(b, page);
      }
    }
  }
  return out;
}

namespace {

// The offsets of the text data: a book laid out afresh takes its own.
bool is_text_offset(Field f) {
  return f == Field::subject_list_offset || f == Field::text_base_offset || f == Field::chapter_table_offset;
}

// What the builder works out and `image` stores otherwise, written out as well; the
// offsets of the text data only when the book keeps its layout.
std::string derived_settings(const ProgramImage& image, const std::string& source, bool same_layout) {
  BuiltBook first = rebuild(image, source);
  if (first.image.empty()) return {};
  BookImage built(first.image);
  std::string out;
  for (const FieldInfo& f : config_fields)
    if (is_derived(f.id) && (same_layout || !is_text_offset(f.id)) &&
        !same(built.field_bytes(f.id), image.field_bytes(f.id)))
      out += directive(f, image.field_bytes(f.id), book_code_page(image));
  return out;
}

// The title, every field stored otherwise than by default, and the entry jump.
std::string settings_source(const ProgramImage& image) {
  BookImage base = default_image_head();
  std::string head = directive(field_info(Field::title), image.field_bytes(Field::title), book_code_page(image));
  for (const FieldInfo& f : config_fields)
    if (f.id != Field::title && !is_derived(f.id) && !same(image.field_bytes(f.id), base.field_bytes(f.id)))
      head += directive(f, image.field_bytes(f.id), book_code_page(image));
  std::span<const uint8_t> jump = image.bytes().first(std::min<size_t>(3, image.size()));
  if (!same(jump, base.bytes().first(3))) head += hex_directive("jump", jump);
  return head;
}

std::string code_source(std::span<const uint8_t> code) {
  BookImage base = default_image_head();
  if (same(code, base.bytes().subspan(config_block_end))) return {};
  // quire's own DOS reader is what build --format exe puts there.
  if (is_dos_reader(code)) return {};
  return code.empty() ? "@code\n" : hex_directive("code", code);
}

// A source whose build gives back `image` byte for byte, without a problem: as a book
// made by quire-bind, or else as one unpacked that stores what such a book would not.
std::optional<std::string> same_bytes_source(const ProgramImage& image, const BookContents& contents) {
  const std::string head = settings_source(image) + code_source(contents.code);
  const std::string chapters = chapters_source(contents.chapters, book_code_page(image));
  for (const char* mark : {"", "@unpacked\n"}) {
    std::string top = mark + head;
    top += derived_settings(image, top + "\n" + chapters, true);
    std::string source = top + "\n" + chapters;
    BuiltBook again = rebuild(image, source);
    if (!same(again.image, image.bytes())) return std::nullopt;
    if (again.problems.empty()) return source;
  }
  return std::nullopt;
}

struct AsRead {
  std::vector<BookChapter> chapters;
  bool shared = false;    // two chapters read the same bytes
  bool cut_short = false;  // scan_limit or the image's end cuts a chapter's lines
  bool trailing = false;   // bytes behind the last part of the text data
};

AsRead read_as_shown(const ProgramImage& image, const BookContents& contents) {
  AsRead out;
  ChaptersAsRead read = read_chapters_as_shown(image);
  out.cut_short = read.cut_short;
  std::vector<std::pair<size_t, size_t>> spans;
  for (unsigned i = 0; i < read.chapters.size(); ++i) spans.emplace_back(image.find_chapter(i).start, read.ends[i]);
  out.chapters = std::move(read.chapters);
  size_t end = image.word(Field::chapter_table_offset) + size_t{4} * contents.chapters.size();
  size_t subject = image.word(Field::subject_list_offset);
  for (const BookChapter& ch : contents.chapters) subject += ch.subject.size() + 1;
  end = std::max(end, subject);
  for (const auto& span : spans) end = std::max(end, span.second);
  out.trailing = end < image.size();
  std::sort(spans.begin(), spans.end());
  for (size_t k = 1; k < spans.size(); ++k) out.shared = out.shared || spans[k].first < spans[k - 1].second;
  return out;
}

// The code region stands where quire-bind puts it: behind the configuration block, in
// front of every part of the text data.
bool code_region_apart(const ProgramImage& image) {
  const size_t table = image.word(Field::chapter_table_offset);
  if (table < config_block_end + 2u) return false;
  if (image.word(Field::subject_list_offset) < table || image.word(Field::text_base_offset) < table) return false;
  for (unsigned i = 0; i < image.word(Field::chapter_count); ++i)
    if (image.find_chapter(i).start < table) return false;
  return true;
}

std::string afresh_note(const AsRead& read, bool code_kept, bool code_stored) {
  std::string why;
  auto add = [&](const char* reason) { why += (why.empty() ? "" : "; ") + std::string(reason); };
  if (read.shared) add("chapters share lines");
  if (read.cut_short) add("scan_limit or the image's end cuts lines short, which are written as read");
  if (read.trailing) add("bytes stand behind its text data");
  if (code_stored && !code_kept) add("its code region, mixed with the text data or too large beside it, is not kept");
  if (why.empty()) add("its text data stands in an order or with gaps of its own");
  return "@# This book's layout cannot be written in a source (" + why + ").\n"
         "@# It is laid out afresh: the rebuilt book reads the same, but its bytes differ.\n";
}

}  // namespace

UnpackedBook unpack_book(const ProgramImage& image) {
  BookContents contents = read_contents(image);
  if (std::optional<std::string> source = same_bytes_source(image, contents)) return {*source, {}};

  const AsRead read = read_as_shown(image, contents);
  const std::string chapters = chapters_source(read.chapters, book_code_page(image));
  const bool code_stored = !code_source(contents.code).empty();
  std::string last_problem;
  for (bool keep_code : {true, false}) {
    if (keep_code && !(code_stored && code_region_apart(image))) continue;
    std::string top = afresh_note(read, keep_code, code_stored) + "@unpacked\n" + settings_source(image) +
                      (keep_code ? code_source(contents.code) : "");
    top += derived_settings(image, top + "\n" + chapters, false);
    std::string source = top + "\n" + chapters;
    BuiltBook again = rebuild(image, source);
    if (!again.image.empty() && again.problems.empty()) return {source, {}};
    if (!again.problems.empty()) last_problem = again.problems.front().message;
  }
  return {{}, "this book cannot be laid out afresh: " + last_problem};
}

}  // namespace quire
