// How a document becomes a book: the choices quire-bind build offers (--from, --chapters,
// --chapter-regex, --strict, --code-page), checked once for quire-bind and quire alike, and the
// volumes laid out with the problems and warnings met on the way.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bind/documents/book_source.h"
#include "bind/result.h"
#include "bind/documents/source_input.h"
#include "bind/documents/source_kind.h"

namespace quire {

// The choices as the user wrote them.
struct DocumentChoices {
  std::optional<std::string> from, chapters, chapter_regex, encoding;
  bool strict = false;
  std::optional<std::string> code_page;  // "auto" or a page's number
};

// The kind a document is read as and how. `options()` points into the reading: keep the
// reading while the options are used.
struct DocumentReading {
  SourceKind kind = SourceKind::text;
  bool kind_given = false;  // by --from; else what the text holds may choose another
  std::optional<ChapterPattern> chapter_start;
  MarkdownOptions markdown;
  TextEncoding encoding = TextEncoding::automatic;
  bool encoding_given = false;  // by --encoding; else the kind chooses
  std::optional<CodePage> page;  // by --code-page; else the text chooses

  SourceOptions options() const { return {chapter_start ? &*chapter_start : nullptr, markdown}; }
};

// The reading `choices` make of the document `path` (whose kind, without --from, its
// name says), or one line saying which choice does not fit.
Result<DocumentReading> document_reading(const DocumentChoices& choices, const std::string& path);

// A document's bytes read as the reading says, in their encoding and as the kind its
// text shows: the source, or the problem that refuses it (--strict and a text that is not
// UTF-8), or one line that says why no book can be made of it (it holds no text, or it
// is quire's plain source where --chapters or --chapter-regex asked for another kind).
struct ReadDocument {
  BookSource source;
  std::vector<SourceProblem> problems;
  std::string error;
  bool misfit = false;  // `error` names a choice the text does not fit: a usage error
};
// `counted`, when given, counts the document's number over `text`: the text is let go or
// given back only behind it.
ReadDocument read_document(std::string text, DocumentReading& reading, const std::string& input,
                           const NumberCount* counted = nullptr);

// The volumes a source becomes: one when it fits an image, or when it is an unpacked
// book, which came from one image and shares what it repeats to fit one again; else the
// split. Empty, with `error` set, for a book larger than an image whose chapters share
// lines (@same names them by their numbers in the one book, which a split would change).
std::vector<BookSource> document_volumes(BookSource source, const std::string& input, std::string& error);

// The warnings of a document in the order of its lines, those about the whole first.
std::vector<SourceProblem> warnings_in_order(const BookSource& source);

// FILE:LINE:COLUMN: KIND message, one line each, with the parts that are known ("-" is
// standard input).
std::string problem_lines(const std::string& input, const std::vector<SourceProblem>& problems,
                          const char* kind = "");

}  // namespace quire
