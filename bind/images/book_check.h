// The invariants of a book that the loader lets through but a well-made book keeps:
// every line below text_width cells, subjects that fit their row, no chapter without
// lines, no code left open at a line's end, and texts that end inside their fields.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "bind/images/image_writer.h"

namespace quire {

struct BookProblem {
  int chapter;  // from 0; -1 for the configuration block
  int line;     // from 0; -1 for the chapter as a whole
  std::string message;
};

// `as_stored`: only what no image can hold (no chapters, a chapter without lines or with
// more than 65535) is a problem; the rest is kept as an unpacked book stores it.
std::vector<BookProblem> check_chapters(const ProgramImage& head, std::span<const BookChapter> chapters,
                                        bool as_stored = false);
// The same of a source's chapters, read where the source keeps their lines.
std::vector<BookProblem> check_chapters(const ProgramImage& head, std::span<const SourceChapter> chapters,
                                        bool as_stored = false);

// The longest subject a row holds: fewer beside chapter numbers.
unsigned longest_subject(const ProgramImage& head);

}  // namespace quire
