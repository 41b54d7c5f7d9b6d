// A book as its source describes it, before it is laid out as an image: the settings
// it gives, its chapters and their stored lines, each with the source line it came
// from, so that every problem can be reported where it stands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bind/documents/chapter_lines.h"
#include "bind/images/image_writer.h"
#include "image/config_fields.h"
#include "screen/code_page.h"

namespace quire {

struct SourceProblem {
  int line;  // 0: the book as a whole
  std::string message;
  int column = 0;  // 0: the line as a whole
  // A warning of something the reader sees (the text read in another encoding,
  // characters with no form of their own, rows of a table left out), not only its author.
  bool reader_sees = false;
};

struct Setting {
  Field field;
  Bytes value;  // the field's full width
  int line;
};

struct SourceChapter {
  Bytes subject;
  int line;                 // where the chapter begins
  ChapterLines lines = {};  // stored lines, each with its source line
  std::optional<SharedLines> shares = std::nullopt;  // @same: an earlier chapter's lines
};

struct BookSource {
  std::vector<Setting> settings;  // in source order; a later one wins
  std::optional<Bytes> jump;      // the image's first three bytes
  std::optional<Bytes> code;      // the code region behind the configuration block
  std::vector<SourceChapter> chapters;
  std::vector<SourceProblem> problems;
  std::vector<SourceProblem> warnings;  // the book is made all the same
  // Unpacked from a book: its lines, subjects and texts are kept as that book stores
  // them, even where a well-made book would not store them so, and a book too large for
  // an image lets chapters share the text they repeat.
  bool unpacked = false;
  // Made to run under DOS (build --format exe): the code region is the DOS reader, unless
  // `code` gives one, and the image leaves the reader its stack in the one segment.
  bool dos_program = false;
  // The code page its text, subjects and settings are written in; a book in another
  // than 437 also says so in its code_page setting.
  CodePage page = CodePage::cp437;
};

// The most an image of `source` may hold.
size_t image_limit(const BookSource& source);

// What the most means, for a message: "an image holds at most N ...".
std::string image_limit_text(const BookSource& source);

// A setting of the field named `name` from its source value (NAME:bytes for a byte
// list), or a problem at `line`.
void add_setting(BookSource& book, std::string_view name, std::string_view value, int line);

}  // namespace quire
