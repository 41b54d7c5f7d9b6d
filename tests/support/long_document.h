// A Markdown document too large for one book image, made in the test: chapters of
// numbered paragraphs under level-2 headings, the whole under one level-1 title.
#pragma once

#include <string>

namespace quire::testing {

// About `bytes` bytes; chapter N (from 1) is "## Section N", and its paragraphs name it.
inline std::string long_markdown(size_t bytes) {
  std::string doc = "# Long document\n\n";
  for (int section = 1; doc.size() < bytes; ++section) {
    doc += "## Section " + std::to_string(section) + "\n\n";
    for (int p = 1; p <= 12; ++p)
      doc += "Paragraph " + std::to_string(p) + " of section " + std::to_string(section) +
             " says what every paragraph here says, in words enough to fill a line and wrap onto "
             "the next one.\n\n";
  }
  return doc;
}

}  // namespace quire::testing
