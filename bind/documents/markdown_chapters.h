// Which headings of a Markdown document start chapters, and which names the book.
#pragma once

#include <cmark-gfm.h>

#include <cstddef>

namespace quire {

// A chapter longer than this is read more easily split: where the document has deeper
// headings, the automatic choice goes down a level to split it.
inline constexpr size_t long_chapter_lines = 1000;

struct ChapterPlan {
  int level = 0;                   // headings at this level or above start chapters; 0: none
  cmark_node* only_top = nullptr;  // the document's single level-1 heading, if it has one
  unsigned levels_used = 0;        // bit n: a heading of level n starts a chapter if chosen
  bool chosen = false;             // the level was the user's, not the automatic one

  // The next deeper level that any heading has, or 0.
  int deeper_level() const;
};

// `wanted` (from 1) when the user chose a level. Otherwise: a single level-1 heading names
// the book and level 2 starts chapters; else the shallowest level that occurs more than
// once does, or the only level there is. Only headings outside lists and quotes count.
ChapterPlan plan_chapters(cmark_node* document, int wanted);

}  // namespace quire
