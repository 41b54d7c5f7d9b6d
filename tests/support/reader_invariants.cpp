/*
 * Tests the reader's state against the program image, giving a sentence for a broken rule and an
 * empty string for a kept one. The selection and top line are checked by arithmetic on the image's
 * fields. A painted match is checked by walking to its line again, rendering it and comparing its
 * cells with the last search. reader_fault reports the first fault in that order.
 */
#include "support/reader_invariants.h"

#include <algorithm>

#include "image/selection.h"
#include "screen/shown_text.h"
#include "views/book_search.h"
#include "views/chapter_view.h"

namespace quire::testing {

namespace {

std::string selection_fault(const ProgramImage& image) {
  const unsigned count = image.word(Field::chapter_count);
  const unsigned page = image.word(Field::page_lines);
  const unsigned row = image.word(Field::selection_row);
  const unsigned top = image.word(Field::index_top);
  // Rows count from 1: with 30 chapters and a page of 20, top 10 and row 20 pass, while top 11 and
  // row 20 reach 31 and fail.
  if (row >= 1 && row <= page && top + row <= count) return {};
  return "selection row " + std::to_string(row) + " below index top " + std::to_string(top);
}

std::string top_line_fault(const ProgramImage& image) {
  if (image.byte(Field::in_chapter_view) == 0) return {};
  const unsigned lines = image.word(Field::chapter_lines);
  const unsigned page = image.word(Field::page_lines);
  const unsigned top = image.word(Field::chapter_top);
  // 50 lines on a page of 20 allow tops 0 to 30. Comparing first keeps the unsigned subtraction
  // from wrapping.
  if (lines > page ? top <= lines - page : top == 0) return {};
  return "chapter top " + std::to_string(top) + " in a chapter of " + std::to_string(lines);
}

// The match's line found afresh from its chapter's start, as the chapter view finds it.
Text match_line(const ProgramImage& image, const Match& match) {
  ChapterEntry entry = image.find_chapter(match.chapter);
  size_t start = std::min(entry.start, image.size());
  size_t end = std::min<size_t>(start + image.word(Field::scan_limit), image.size());
  Text line{image.bytes().subspan(start, end - start), 0};
  // Each pass steps over one NUL-ended line, so match.line counts from 0.
  for (unsigned j = 0; j < match.line; ++j) {
    while (line.at < line.bytes.size() && line.bytes[line.at] != 0) ++line.at;
    ++line.at;
  }
  return line;
}

std::string match_fault(const Context& ctx) {
  const FindMemory& find = ctx.find;
  if (!find.mark_match) return {};
  if (!find.match) return "a match is painted but none was found";
  const ProgramImage& image = ctx.image;
  const Match& match = *find.match;
  if (image.byte(Field::in_chapter_view) == 0 || match.chapter != selected_chapter(image))
    return "the match's chapter is not the one shown";
  if (match.top != image.word(Field::chapter_top) || match.top > match.line)
    return "the match's line is not where its find put the page";
  ShownLine shown;
  ScreenOffset text_pos = chapter_text_start(image);
  show_line(image, match_line(image, match), text_pos, shown);
  std::span<const uint8_t> text = find.last_search.view();
  // This must come before the loop, which indexes both text and shown.chars up to match.cells.
  if (match.cells != text.size() || match.first_cell + match.cells > shown.length)
    return "the match runs out of its line";
  for (unsigned k = 0; k < match.cells; ++k)
    if (fold_case(shown.chars[match.first_cell + k], book_code_page(image)) != fold_case(text[k], book_code_page(image)))
      return "the match's cells do not read the text searched for";
  return {};
}

}  // namespace

std::string reader_fault(const Context& ctx) {
  // All three checks run while the list is built, even when the first finds a fault.
  for (const std::string& fault : {selection_fault(ctx.image), top_line_fault(ctx.image), match_fault(ctx)})
    if (!fault.empty()) return fault;
  return {};
}

}  // namespace quire::testing
