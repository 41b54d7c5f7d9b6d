/*
 * Builds an image front to back in one byte vector: the head, a zero word, the chapter table,
 * another zero word, the subjects and then the text. The table is first laid down as zeros and
 * filled in while the chapters are placed, since their starts are known only then. The head's
 * fields are set last, once the size has been checked and the vector no longer grows.
 */
#include "bind/images/image_writer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "bind/documents/book_source.h"
#include "bind/images/shared_text.h"

namespace quire {

namespace {

template <typename Chapter>
WrittenImage write_chapters(const ProgramImage& head, std::span<const Chapter> chapters, bool share_text) {
  if (chapters.empty()) return {{}, "a book needs at least one chapter"};
  // The image grows in one step: the head, the table, the subjects and the lines.
  size_t expected = head.size() + 4 + 4 * chapters.size();
  for (const Chapter& ch : chapters) expected += ch.subject.size() + 1 + (ch.shares ? 0 : stored_size(ch.lines));
  Bytes out;
  // The cap keeps an oversized book from reserving memory far beyond what an image can hold.
  out.reserve(std::min(expected, max_image_size + 1));
  out.assign(head.bytes().begin(), head.bytes().end());
  out.insert(out.end(), 2, 0);
  size_t table = out.size();
  out.insert(out.end(), chapters.size() * 4, 0);
  out.insert(out.end(), 2, 0);
  size_t subjects = out.size();
  for (const Chapter& ch : chapters) {
    out.insert(out.end(), ch.subject.begin(), ch.subject.end());
    out.push_back(0);
  }
  // Starts as the length of the subject list and rises to the longest chapter's stored bytes, so
  // it ends as the larger of the two.
  size_t scan_limit = out.size() - subjects;
  size_t text_base = out.size();
  std::optional<SharedText> shared;
  if (share_text) {
    shared = shared_text(chapters);
    out.insert(out.end(), shared->text.begin(), shared->text.end());
  }
  std::vector<size_t> starts;
  // Where each line of a chapter others share begins, from the chapter's start.
  std::vector<std::vector<size_t>> line_offsets(chapters.size());
  // Offsets are worked out once for each chapter and hold one entry more than it has lines, so the
  // end of the last line can be asked for too. Lines of 3 and 5 bytes, each with its terminator,
  // give 0, 4 and 10; sharing only the second line starts at 4 and takes 6 bytes.
  auto offset_of = [&](size_t chapter, size_t line) {
    std::vector<size_t>& offsets = line_offsets[chapter];
    if (offsets.empty()) {
      offsets.push_back(0);
      for (std::span<const uint8_t> l : chapters[chapter].lines) offsets.push_back(offsets.back() + l.size() + 1);
    }
    return offsets[line];
  };
  for (size_t i = 0; i < chapters.size(); ++i) {
    const Chapter& ch = chapters[i];
    const std::string which = "chapter " + std::to_string(i + 1);
    size_t start = 0, lines = 0, bytes = 0;
    if (ch.shares) {
      const SharedLines& s = *ch.shares;
      // The order matters: the first test ensures that the chapter is already in starts, and the
      // sum is made in size_t so that two 32-bit values cannot wrap.
      if (s.chapter >= i || chapters[s.chapter].shares || size_t{s.first} + s.count > chapters[s.chapter].lines.size())
        return {{}, which + " shares lines no chapter before it stores"};
      start = starts[s.chapter] + offset_of(s.chapter, s.first);
      bytes = offset_of(s.chapter, size_t{s.first} + s.count) - offset_of(s.chapter, s.first);
      lines = s.count;
    } else {
      start = shared ? text_base + shared->starts[i] : out.size();
      if (!shared) append_chapter_text(out, ch);
      lines = ch.lines.size();
      bytes = stored_size(ch.lines);
    }
    // Sharing chapters are entered as well, which keeps the index equal to the chapter's number.
    starts.push_back(start);
    if (lines == 0) return {{}, which + " has no lines"};
    if (lines > 0xFFFF) return {{}, which + " has too many lines"};
    scan_limit = std::max(scan_limit, bytes);
    // Leaving before the table entry is written keeps offsets of an oversized image from being cut
    // to 16 bits; the size test after the loop reports the error.
    if (out.size() > max_image_size) break;
    put_word(out, table + 4 * i, static_cast<uint16_t>(start - text_base));
    put_word(out, table + 4 * i + 2, static_cast<uint16_t>(lines));
  }
  if (out.size() > max_image_size)
    return {{}, "the book takes " + std::to_string(out.size()) + " bytes; an image holds at most " +
                    std::to_string(max_image_size)};
  // This view writes straight into out, so nothing may be appended while it is in use.
  ImageOf image(out);
  image.set_word(Field::subject_list_offset, static_cast<uint16_t>(subjects));
  image.set_word(Field::text_base_offset, static_cast<uint16_t>(text_base));
  image.set_word(Field::chapter_count, static_cast<uint16_t>(chapters.size()));
  image.set_word(Field::scan_limit, static_cast<uint16_t>(scan_limit));
  image.set_word(Field::chapter_table_offset, static_cast<uint16_t>(table));
  return {std::move(out), {}};
}

}  // namespace

WrittenImage write_image(const ProgramImage& head, std::span<const BookChapter> chapters, bool share_text) {
  return write_chapters(head, chapters, share_text);
}

WrittenImage write_image(const ProgramImage& head, std::span<const SourceChapter> chapters, bool share_text) {
  return write_chapters(head, chapters, share_text);
}

}  // namespace quire
