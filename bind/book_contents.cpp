/*
 * Follows the offsets in the image's configuration block. Subjects are read one after another from
 * a single moving position, while a chapter's lines begin where its own table entry says. The
 * loops stop at the image's end, so a count too large for the image gives fewer chapters or lines.
 */
#include "bind/book_contents.h"

namespace quire {

namespace {

// The NUL-terminated string at `p`, which moves past its NUL; the image's end ends it too.
Bytes read_string(const ProgramImage& image, size_t& p) {
  Bytes out;
  while (p < image.size() && image.at(p) != 0) out.push_back(image.at(p++));
  ++p;
  return out;
}

}  // namespace

BookContents read_contents(const ProgramImage& image) {
  BookContents out;
  auto bytes = image.bytes();
  out.jump.assign(bytes.begin(), bytes.begin() + std::min<size_t>(3, bytes.size()));
  size_t table = image.word(Field::chapter_table_offset);
  // The gap before the table is two bytes; an offset that leaves no room for it, or lies past the
  // image, leaves `code` empty.
  if (table >= config_block_end + 2u && table <= image.size())
    out.code.assign(bytes.begin() + config_block_end, bytes.begin() + static_cast<long>(table) - 2);
  size_t subject = image.word(Field::subject_list_offset);
  const unsigned count = image.word(Field::chapter_count);
  for (unsigned i = 0; i < count && table + 4u * i + 4 <= image.size(); ++i) {
    BookChapter chapter{read_string(image, subject), {}};
    ChapterEntry entry = image.find_chapter(i);
    size_t p = entry.start;
    for (unsigned l = 0; l < entry.lines && p < image.size(); ++l) chapter.lines.push_back(read_string(image, p));
    out.chapters.push_back(std::move(chapter));
  }
  return out;
}

}  // namespace quire
