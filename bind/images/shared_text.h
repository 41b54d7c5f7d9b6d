// The chapters' texts laid out as one stretch in which each chapter's text stands whole,
// so that a book that repeats itself fits an image.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "bind/bytes.h"
#include "bind/documents/chapter_lines.h"
#include "bind/images/image_writer.h"

namespace quire {

// A chapter's lines as they are stored, each with its NUL, and their size.
Bytes chapter_text(const BookChapter& ch);
void append_chapter_text(Bytes& out, const BookChapter& ch);
void append_chapter_text(Bytes& out, const SourceChapter& ch);
size_t stored_size(const std::vector<Bytes>& lines);
size_t stored_size(const ChapterLines& lines);

// The stretch, and where each chapter's text starts in it (0 for a chapter that shares
// another's lines: it stands where that one does).
struct SharedText {
  Bytes text;
  std::vector<size_t> starts;
};

// A text found in the stretch already is not repeated, and one that overlaps its end or
// its start adds only the rest.
SharedText shared_text(std::span<const BookChapter> chapters);
SharedText shared_text(std::span<const SourceChapter> chapters);

}  // namespace quire
