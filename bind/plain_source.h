// quire's plain book source: UTF-8 text, directives on lines that start with @, every
// other line a stored line of the chapter above it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "image/image_writer.h"

namespace quire {

struct SourceProblem {
  int line;
  std::string message;
};

struct ParsedBook {
  ProgramImage head;
  std::vector<BookChapter> chapters;
  std::vector<SourceProblem> problems;
};

ParsedBook parse_plain_source(std::string_view source);

// A text line of the source as a stored line: code page 437, blanks in runs.
struct EncodedLine {
  Bytes bytes;
  std::string error;
};
EncodedLine encode_text_line(std::string_view utf8);

// A title or subject: code page 437, as it stands.
EncodedLine encode_plain_text(std::string_view utf8);

}  // namespace quire
