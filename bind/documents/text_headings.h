// The lines of a plain text that are plainly its headings, as READMEs, changelogs,
// manuals and NEWS files write them, each line alone between blank lines:
// - a numbered heading ("1.", "2.1", "3.2.4 Title", "Chapter 3", "CHAPTER III", "Part II",
//   "Appendix A", "§ 4"), nested by its number: "2.1" a level below "2.";
// - a line underlined by one repeated character (= - ~ * # ^ +) about its length;
// - a line written in capitals;
// - in a text that has none of those, a line that repeats one pattern through the text
//   ("Version 1.2", "CHANGES FROM 3.3 TO 3.3a", "Major changes in 590": the same words
//   before a number), as changelogs have them.
// Never a caption ("Table 1.1.", "Abbildung 2"), a cross-reference (an indented line
// that begins with "* " or "- ", or one that begins with "See "), nor a copyright or
// licence line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bind/documents/cell_lines.h"

namespace quire {

struct PlainHeading {
  size_t line;         // its index in the text's lines
  unsigned depth = 0;  // 0 for a heading that is numbered at the top, or not numbered
};

// A Chinese or Japanese division, read in the line as written (UTF-8), before its
// characters are spelled in Latin letters: "第1章", "第三部" (depth 0), "第2節" (1).
std::optional<unsigned> cjk_division(std::string_view utf8);

// `lines` are a text's lines as cells (code page bytes, tabs expanded, no blanks at the
// end); `divisions`, where given, the lines in which cjk_division found one as written,
// in order, with its depth. The headings, in order; none when the text has fewer than
// two, as one heading divides nothing.
std::vector<PlainHeading> plain_headings(const CellLines& lines, const std::vector<PlainHeading>* divisions = nullptr);

}  // namespace quire
