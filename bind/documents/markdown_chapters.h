// Which headings of a Markdown document start chapters, and which names the book: chosen
// from the headings in one reading of the document, before its book is made once.
#pragma once

#include <cmark-gfm.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quire {

// A chapter longer than this is read more easily split: where the document has deeper
// headings, the automatic choice goes down a level to split it.
inline constexpr size_t long_chapter_lines = 1000;

struct ChapterPlan {
  int level = 0;          // headings at this level or above start chapters; 0: none
  int only_top_line = 0;  // where the document's single level-1 heading stands, if it has one
  bool chosen = false;    // the level was the user's, not the automatic one

  bool operator==(const ChapterPlan&) const = default;
};

// A document may be nothing but headings: each is kept in a few bytes, the words in
// front of its number once for all the headings that share them.
struct PlannedHeading {
  uint32_t line;   // from 1
  uint32_t words;  // the text in front of its first number ("Version", "v", ""), by its number
  uint8_t level;
  bool numbered;  // a number stands in it
};

// The headings of a document's top level (outside lists and quotes), given in order, and
// the plan they make. `wanted` (from 1) when the user chose a level. Otherwise: a single
// level-1 heading names the book and level 2 starts chapters; else the shallowest level
// that occurs more than once does, or the only level there is. A deeper level whose
// headings are numbered as the chapters' are (releases at two levels: "# 7.8.0",
// "## 7.8.1") starts chapters too; and while a chapter would hold more than about
// `long_chapter_lines` lines, the next deeper level that makes the longest chapter
// shorter does. A chapter's lines are reckoned from `text`, the document cmark read, as
// its lines filled to the text width.
class ChapterHeadings {
 public:
  explicit ChapterHeadings(int wanted) : wanted_(wanted) {}

  // A heading as cmark read it, its words read from its text in the tree.
  void add(cmark_node* heading, int line);
  // A heading as its source line reads (`text` after the #s), where cmark has not read it.
  void add(int level, int line, std::string_view text);

  ChapterPlan plan(std::string_view text) &&;

 private:
  // Counts the heading; whether its words are wanted.
  bool count(int level, int line);
  void keep_words(std::string words, PlannedHeading& h);

  int wanted_;
  std::array<int, 7> count_{};
  int only_top_line_ = 0;
  std::vector<PlannedHeading> headings_;
  std::unordered_map<std::string, uint32_t> words_;  // each once, numbered in the order found
};

// The plan cmark's tree of the whole document makes.
ChapterPlan plan_chapters(cmark_node* document, std::string_view text, int wanted);

// The plan the document's headings make as their source lines read, before cmark reads
// it: ATX headings outside fenced code, and underlined ones. Mostly the plan cmark's tree
// makes; it is that plan for certain where `sure`, and otherwise a reader that must be
// exact checks it against the headings cmark met.
struct ForeseenPlan {
  ChapterPlan plan;
  bool sure = false;
};
ForeseenPlan foreseen_plan(std::string_view text, int wanted);

}  // namespace quire
