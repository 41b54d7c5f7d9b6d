// The lines of a plain text that are plainly its headings, as READMEs, changelogs and
// NEWS files write them: a line alone between blank lines that is underlined with = or
// -, or written in capitals, or that repeats one pattern through the text ("Version 1.2",
// "CHANGES FROM 3.3 TO 3.3a", "Major changes in 590": the same words before a number).
#pragma once

#include <string>
#include <vector>

namespace quire {

// `lines` are a text's lines as cells (code page 437 bytes, tabs expanded, no blanks at
// the end). The headings' indexes, in order; none when the text has fewer than two, as
// one heading divides nothing.
std::vector<size_t> plain_headings(const std::vector<std::string>& lines);

}  // namespace quire
