// Which headings of a Markdown document start chapters, and which names the book: chosen
// from the headings in one reading of the document, before its book is made once.
#pragma once

#include <cmark-gfm.h>

#include <cstddef>
#include <string_view>

namespace quire {

// A chapter longer than this is read more easily split: where the document has deeper
// headings, the automatic choice goes down a level to split it.
inline constexpr size_t long_chapter_lines = 1000;

struct ChapterPlan {
  int level = 0;                   // headings at this level or above start chapters; 0: none
  cmark_node* only_top = nullptr;  // the document's single level-1 heading, if it has one
  bool chosen = false;             // the level was the user's, not the automatic one
};

// `wanted` (from 1) when the user chose a level. Otherwise: a single level-1 heading names
// the book and level 2 starts chapters; else the shallowest level that occurs more than
// once does, or the only level there is. A deeper level whose headings are numbered as
// the chapters' are (releases at two levels: "# 7.8.0", "## 7.8.1") starts chapters too;
// and while a chapter would hold more than about `long_chapter_lines` lines, the next
// deeper level that makes the longest chapter shorter does. A chapter's lines are
// reckoned from `text`, the document cmark read, as its lines filled to the text width.
// Only headings outside lists and quotes count.
ChapterPlan plan_chapters(cmark_node* document, std::string_view text, int wanted);

}  // namespace quire
