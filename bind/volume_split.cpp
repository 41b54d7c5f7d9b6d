/*
 * Splits a book too large for one image into several volumes. A chapter too large for any volume
 * is first cut between lines into numbered parts; the pieces then fill volumes in source order, a
 * new one starting when the next piece does not fit. Sizes are counted with the same head and
 * chapter table for each volume, and titles are numbered last, when the total is known.
 */
#include "bind/volume_split.h"

#include "bind/book_builder.h"
#include "bind/book_check.h"
#include "host/book_loader.h"

namespace quire {

namespace {

size_t chapter_bytes(const SourceChapter& ch) { return chapter_size(ch.subject, ch.lines); }

// The subject shortened so that `suffix` fits behind it.
Bytes subject_with(Bytes subject, const std::string& suffix, size_t room) {
  const size_t keep = room > suffix.size() ? room - suffix.size() : 0;
  if (subject.size() > keep) {
    // With room for 20 and the suffix " (2)", 16 bytes remain: a subject of 30 is cut to 13, plus
    // three dots.
    subject.resize(keep > 3 ? keep - 3 : 0);
    subject.insert(subject.end(), {'.', '.', '.'});
  }
  subject.insert(subject.end(), suffix.begin(), suffix.end());
  return subject;
}

// A chapter that fits an image as it is, or its parts cut between lines.
void add_parts(const SourceChapter& ch, size_t room, size_t longest, std::vector<SourceChapter>& out) {
  if (chapter_bytes(ch) <= room) return out.push_back(ch);
  // Every part's subject is counted at its longest, before its number is known.
  const size_t part_room = room - (4 + longest + 1);
  std::vector<SourceChapter> parts;
  // Starting full makes the first line open a part, so parts.back() is not used while `parts` is
  // empty.
  size_t used = part_room;
  for (size_t l = 0; l < ch.lines.size(); ++l) {
    // The extra byte is the line's NUL. A part also ends at 0xFFFF lines, however short they are.
    if (used + ch.lines[l].size() + 1 > part_room || parts.back().lines.size() == 0xFFFF) {
      parts.push_back({{}, ch.line_at[l], {}, {}});
      used = 0;
    }
    parts.back().lines.push_back(ch.lines[l]);
    parts.back().line_at.push_back(ch.line_at[l]);
    used += ch.lines[l].size() + 1;
  }
  for (size_t p = 0; p < parts.size(); ++p) {
    parts[p].subject = subject_with(ch.subject, " (" + std::to_string(p + 1) + ")", longest);
    out.push_back(std::move(parts[p]));
  }
}

// "Title (2/3)", the title's blanks around it kept.
Bytes volume_title(const ProgramImage& head, size_t volume, size_t volumes) {
  std::span<const uint8_t> field = head.field_bytes(Field::title);
  Bytes title;
  for (uint8_t b : field) {
    if (b == 0) break;
    title.push_back(b);
  }
  size_t end = title.size();
  while (end > 0 && title[end - 1] == ' ') --end;
  std::string number = " (" + std::to_string(volume) + "/" + std::to_string(volumes) + ")";
  // With a blank title the number stands alone, without its leading space.
  if (end == 0) number.erase(0, 1);
  title.insert(title.begin() + static_cast<std::ptrdiff_t>(end), number.begin(), number.end());
  // Cut from the front so that the number survives, with one byte left for the NUL: 14 bytes in a
  // field of 10 lose 5 and keep 9.
  if (title.size() >= field.size()) title.erase(title.begin(), title.begin() + (title.size() - field.size() + 1));
  title.resize(field.size(), 0);
  return title;
}

}  // namespace

size_t book_bytes(const BookSource& source) {
  size_t size = book_head(source).size() + chapter_table_ends;
  for (const SourceChapter& ch : source.chapters) size += chapter_bytes(ch);
  return size;
}

std::string volume_name(const std::string& out, size_t volume) {
  size_t slash = out.rfind('/');
  size_t name = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = out.rfind('.');
  // A dot in a folder's name, or one that begins the file name, starts no extension.
  // "out/book.com" gives "out/book-2.com" for volume 2, and a name without an extension gets the
  // number at its end.
  if (dot == std::string::npos || dot <= name) dot = out.size();
  return out.substr(0, dot) + "-" + std::to_string(volume) + out.substr(dot);
}

std::vector<BookSource> split_volumes(const BookSource& source) {
  // A book that fits comes back as it is, its title without a number.
  if (book_bytes(source) <= image_limit(source)) return {source};
  const BookImage head = book_head(source);
  const size_t room = image_limit(source) - head.size() - chapter_table_ends;
  std::vector<SourceChapter> pieces;
  for (const SourceChapter& ch : source.chapters) add_parts(ch, room, longest_subject(head), pieces);

  std::vector<BookSource> volumes;
  // Starting full opens the first volume at the first piece.
  size_t used = room;
  for (SourceChapter& piece : pieces) {
    // Measured before the piece is moved from.
    size_t bytes = chapter_bytes(piece);
    if (used + bytes > room) {
      BookSource volume;
      volume.settings = source.settings;
      volume.jump = source.jump;
      volume.code = source.code;
      volume.dos_program = source.dos_program;
      // The problems go with the first volume only, so they are not repeated for each one.
      if (volumes.empty()) volume.problems = source.problems;
      volumes.push_back(std::move(volume));
      used = 0;
    }
    volumes.back().chapters.push_back(std::move(piece));
    used += bytes;
  }
  for (size_t v = 0; v < volumes.size(); ++v)
    volumes[v].settings.push_back({Field::title, volume_title(head, v + 1, volumes.size()), 0});
  return volumes;
}

}  // namespace quire
