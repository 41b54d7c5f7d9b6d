// A book image taken apart again: its entry jump, its code region, and its chapters
// with their subjects and stored lines, read within the image's bounds. A chapter whose
// lines an earlier chapter has read already shares them (BookChapter::shares), so that
// a book of thousands of chapters on one long text takes memory in proportion to the
// image, not to the text it repeats.
#pragma once

#include <vector>

#include "bind/images/image_writer.h"

namespace quire {

struct BookContents {
  Bytes jump;  // the first three bytes
  Bytes code;  // from the end of the configuration block to the chapter table's gap
  std::vector<BookChapter> chapters;
};

// Every chapter's lines to the image's end.
BookContents read_contents(const ProgramImage& image);

// The chapters as the reader reads them: a chapter's line count of lines from its first
// byte, no further than scan_limit bytes and the image's end, past which every line
// reads empty.
struct ChaptersAsRead {
  std::vector<BookChapter> chapters;
  std::vector<size_t> ends;  // where each chapter's reading stopped
  bool cut_short = false;    // scan_limit or the image's end cuts a chapter's lines
};
ChaptersAsRead read_chapters_as_shown(const ProgramImage& image);

// How many lines a chapter reads, its own or those it shares.
inline size_t lines_of(const BookChapter& ch) { return ch.shares ? ch.shares->count : ch.lines.size(); }

}  // namespace quire
