// Which headings of a Markdown document start chapters, and which names the book.
#pragma once

#include <cmark-gfm.h>

namespace quire {

struct ChapterPlan {
  int level = 0;                   // headings at this level or above start chapters; 0: none
  cmark_node* only_top = nullptr;  // the document's single level-1 heading, if it has one
};

// `wanted` (from 1) when the user chose a level. Otherwise: a single level-1 heading names
// the book and level 2 starts chapters; else the shallowest level that occurs more than
// once does, or the only level there is. Only headings outside lists and quotes count.
ChapterPlan plan_chapters(cmark_node* document, int wanted);

}  // namespace quire
