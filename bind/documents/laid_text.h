// A book of text that its own tools laid out already (an info manual, a formatted manual
// page): the readers of those formats say where the chapters are and which characters
// are highlighted, and this makes the chapters' stored lines of it, as plain text keeps
// its lines: characters in the book's code page, tabs to every eighth column, a line too
// long for the text folded at a blank, blank lines around a chapter left out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bind/documents/book_source.h"
#include "screen/code_page.h"

namespace quire {

// Part of a line in one look: UTF-8 text, plain or in the book's highlight colour.
struct LaidRun {
  std::string text;
  bool highlighted = false;
};

struct LaidLine {
  std::vector<LaidRun> runs;
  int line = 0;  // the source line it came from, for warnings
  // Where the rows a long line folds into begin: its own indentation unless this says.
  std::optional<unsigned> hang = std::nullopt;
};

struct LaidChapter {
  std::string subject;  // UTF-8
  unsigned depth = 0;   // shown in the index: two blanks a level
  int line = 0;
  std::vector<LaidLine> lines;
};

struct LaidBook {
  std::string title;  // UTF-8; empty: the file's name
  std::vector<LaidChapter> chapters;
};

struct LaidLayout {
  std::string name = "-";  // the file, in the places warnings name
  bool strict = false;     // refuse characters the code page lacks instead of replacing them
  CodePage page = CodePage::cp437;
};

BookSource book_of_laid_text(const LaidBook& laid, const LaidLayout& layout);

// The widest line a book's text shows whole: the width a formatter is asked to fill.
unsigned laid_text_width();

}  // namespace quire
