// A book made from plain text as it stands: every line kept as written (tabs to every
// eighth column), a line too long for the text folded at word boundaries, and chapters
// that begin at each form feed, or at each line a pattern matches. Each chapter's subject
// is its first line that is not blank.
#pragma once

#include <string>
#include <string_view>

#include "screen/code_page.h"
#include "bind/documents/book_source.h"
#include "bind/documents/chapter_pattern.h"
#include "bind/documents/number_count.h"

namespace quire {

struct TextLayout {
  unsigned width;         // the most cells a stored line may fill
  unsigned subject_room;  // the longest subject
  const ChapterPattern* chapter_start = nullptr;  // a line it matches begins a chapter
  std::string name = "-";                     // the file, in the places warnings name
  bool strict = false;  // refuse characters the code page lacks instead of replacing them
  CodePage page = CodePage::cp437;  // the page the book is written in
  // The caller owns the text and reads it no more: its memory is given back as it is
  // read, once the count of the document's number, if any, has passed it.
  bool give_back_read = false;
  const NumberCount* counted = nullptr;
};

BookSource parse_text_source(std::string_view text, const TextLayout& layout);

}  // namespace quire
