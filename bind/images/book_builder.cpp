#include "bind/images/book_builder.h"

#include <algorithm>
#include <type_traits>

#include "bind/documents/cp437_fallback.h"
#include "bind/images/book_check.h"
#include "bind/images/dos_reader.h"
#include "bind/images/image_head.h"
#include "host/book_loader.h"
#include "screen/cp437.h"

namespace quire {

namespace {

// The image's own texts and box lines are written in code page 437: in another page
// each shows the same glyph, or a box line of another weight where the page lacks it.
void recode_defaults(BookImage& head, CodePage page) {
  if (page == CodePage::cp437) return;
  for (Field f : {Field::title, Field::index_help, Field::chapter_help_long, Field::chapter_help_short,
                  Field::frame_chars, Field::chapter_label, Field::line_label, Field::numbered_header,
                  Field::plain_header, Field::quit_box}) {
    std::span<const uint8_t> stored = head.field_bytes(f);
    Bytes recoded(stored.begin(), stored.end());
    for (uint8_t& b : recoded) {
      const char32_t glyph = cp437_glyph(b);
      std::optional<uint8_t> in_page = b < 0x80 ? b : code_page_byte(page, glyph);
      if (!in_page) in_page = line_stand_in(glyph, page);
      b = in_page.value_or('?');
    }
    head.set_field_bytes(f, recoded);
  }
  head.set_byte(Field::code_page, static_cast<uint8_t>(page));
}

BookImage starting_head(const BookSource& source) {
  BookImage head = default_image_head();
  recode_defaults(head, source.page);
  if (!source.jump && !source.code && !source.dos_program) return head;
  Bytes bytes(head.bytes().begin(), head.bytes().end());
  if (source.code || source.dos_program) {
    std::span<const uint8_t> code = source.code ? std::span<const uint8_t>(*source.code) : dos_reader_code();
    bytes.resize(config_block_end);
    bytes.insert(bytes.end(), code.begin(), code.end());
  }
  if (source.jump) std::copy(source.jump->begin(), source.jump->end(), bytes.begin());
  return BookImage(std::move(bytes));
}

void apply(ProgramImage& image, const std::vector<Setting>& settings) {
  for (const Setting& s : settings) image.set_field_bytes(s.field, s.value);
}

template <typename Chapter>
size_t laid_out_size(const ProgramImage& head, const std::vector<Chapter>& chapters) {
  size_t size = head.size() + chapter_table_ends;
  for (const Chapter& ch : chapters) size += chapter_size(ch.subject, ch.lines);
  return size;
}

// The source line of a loader complaint that names a field the source set.
int line_of(const std::string& message, const BookSource& source) {
  for (auto s = source.settings.rbegin(); s != source.settings.rend(); ++s)
    if (message.starts_with(field_info(s->field).name)) return s->line;
  return 0;
}

// `chapters` are the source's own, or copies of them (BookChapter) where one must be
// changed to be laid out.
template <typename Chapters>
BuiltBook lay_out_chapters(const BookSource& source, const BookImage& head, Chapters& chapters) {
  using Chapter = typename Chapters::value_type;
  BuiltBook out{{}, source.problems};
  for (const BookProblem& p : check_chapters(head, std::span<const Chapter>(chapters), source.unpacked)) {
    int line = 0;
    if (p.chapter >= 0) {
      const SourceChapter& ch = source.chapters[static_cast<size_t>(p.chapter)];
      line = p.line >= 0 ? ch.lines.source_line(static_cast<size_t>(p.line)) : ch.line;
    }
    out.problems.push_back({line, p.message});
  }
  if (chapters.empty()) return out;
  size_t size = laid_out_size(head, chapters);
  // An unpacked book may read the same lines in several chapters: they share them, where
  // the book is too large otherwise or says that its chapters share (@same).
  const size_t limit = image_limit(source);
  const bool shares = std::any_of(chapters.begin(), chapters.end(), [](const Chapter& ch) { return ch.shares; });
  const bool share_text = source.unpacked && (size > limit || shares);
  if (size > limit && !share_text) {
    out.problems.push_back({0, "the book takes " + std::to_string(size) + " bytes; " + image_limit_text(source)});
    return out;
  }
  // A chapter without lines is reported already; laid out with one empty line, the rest
  // of the book is still checked.
  if constexpr (std::is_same_v<Chapter, BookChapter>)
    for (BookChapter& ch : chapters)
      if (ch.lines.empty() && !ch.shares) ch.lines.emplace_back();
  WrittenImage written = write_image(head, std::span<const Chapter>(chapters), share_text);
  if (!written.error.empty()) {
    out.problems.push_back({0, written.error});
    return out;
  }
  if (written.value.size() > limit) {
    out.problems.push_back({0, "the book takes " + std::to_string(written.value.size()) + " bytes; " +
                                   image_limit_text(source)});
    return out;
  }
  add_dos_page_font(written.value, source.page);
  store_dos_image_size(written.value);
  ImageOf image(written.value);
  apply(image, source.settings);  // what the layout computes, unless the source says otherwise
  std::string loader = check_image(image);
  if (!loader.empty()) out.problems.push_back({line_of(loader, source), loader});
  out.image = std::move(written.value);
  return out;
}

// A document's chapters are laid out where its source keeps their lines; a chapter
// without lines, which the layout gives one empty line, is laid out from copies.
BuiltBook lay_out(const BookSource& source) {
  BookImage head = book_head(source);
  const bool unlined = std::any_of(source.chapters.begin(), source.chapters.end(),
                                   [](const SourceChapter& ch) { return ch.lines.empty() && !ch.shares; });
  if (!unlined) return lay_out_chapters(source, head, source.chapters);
  std::vector<BookChapter> chapters;
  chapters.reserve(source.chapters.size());
  for (const SourceChapter& ch : source.chapters) chapters.push_back({ch.subject, ch.lines.copies(), ch.shares});
  return lay_out_chapters(source, head, chapters);
}

}  // namespace

BookImage book_head(const BookSource& source) {
  BookImage head = starting_head(source);
  apply(head, source.settings);
  // Centred texts follow their text, unless the source places them itself.
  centre_texts(head);
  apply(head, source.settings);
  return head;
}

size_t chapter_size(const Bytes& subject, const ChapterLines& lines) {
  return 4 + subject.size() + 1 + lines.text_bytes() + lines.size();
}

size_t chapter_size(const Bytes& subject, const std::vector<Bytes>& lines) {
  size_t size = 4 + subject.size() + 1;  // its entry in the chapter table, its subject
  for (const Bytes& line : lines) size += line.size() + 1;
  return size;
}

BuiltBook build_book(const BookSource& source) {
  BuiltBook out = lay_out(source);
  std::stable_sort(out.problems.begin(), out.problems.end(),
                   [](const SourceProblem& a, const SourceProblem& b) { return a.line < b.line; });
  return out;
}

}  // namespace quire
