/*
 * Checks the user's choices, reads a text by them into a book source, lays sources out as images,
 * and words the problems found. document_reading comes first, since read_document needs its kind,
 * encoding and options. Problems are gathered as data on the way, and problem_lines turns them
 * into text.
 */
#include "bind/document_reading.h"

#include <algorithm>

#include "bind/book_builder.h"

namespace quire {

Result<DocumentReading> document_reading(const DocumentChoices& choices, const std::string& path) {
  Result<DocumentReading> out;
  DocumentReading& r = out.value;
  std::optional<SourceKind> kind = choices.from ? source_kind_named(*choices.from) : source_kind_of(path);
  // The comma sets the error and then returns `out` with it; the refusals below use the same form.
  if (!kind) return out.error = "--from is plain, markdown or text, not " + *choices.from, out;
  r.kind = *kind;
  if (choices.chapter_regex) {
    if (r.kind != SourceKind::text) return out.error = "--chapter-regex is for plain text (--from text)", out;
    try {
      r.chapter_start.emplace(*choices.chapter_regex, std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
      return out.error = "--chapter-regex " + *choices.chapter_regex + ": " + e.what(), out;
    }
  }
  r.markdown.name = path;
  r.markdown.strict = choices.strict;
  if (choices.chapters) {
    const std::string& level = *choices.chapters;
    if (r.kind != SourceKind::markdown) return out.error = "--chapters is for Markdown (--from markdown)", out;
    // Exactly one digit is taken, so "10" and "0" are both refused and "3" becomes 3.
    if (level.size() != 1 || level[0] < '1' || level[0] > '6')
      return out.error = "--chapters is a heading level from 1 to 6, not " + level, out;
    r.markdown.chapter_level = level[0] - '0';
  }
  // quire's own source is UTF-8 unless the user says otherwise; a document may be older.
  r.encoding = r.kind == SourceKind::plain ? TextEncoding::utf8 : TextEncoding::automatic;
  if (choices.encoding) {
    std::optional<TextEncoding> named = text_encoding_named(*choices.encoding);
    if (!named) return out.error = "--encoding is utf-8, windows-1252 or latin-1, not " + *choices.encoding, out;
    r.encoding = *named;
  }
  return out;
}

ReadDocument read_document(std::string text, const DocumentReading& reading, const std::string& input) {
  ReadDocument out;
  DecodedText decoded = decode_text(std::move(text), reading.encoding, reading.markdown.strict);
  const bool noted = !decoded.note.message.empty();
  // Under strict reading the decoder's note is a problem and the text is not parsed; otherwise it
  // joins the warnings below.
  if (noted && reading.markdown.strict) return out.problems.push_back(decoded.note), out;
  // The byte order mark is passed over first, or a file of nothing but the mark and blanks would
  // count as text.
  if (without_byte_order_mark(decoded.utf8).find_first_not_of(" \t\r\n\f\v") == std::string::npos)
    return out.error = (input == "-" ? std::string("standard input") : input) + ": holds no text, and a book needs some",
           out;
  out.source = read_book_source(reading.kind, decoded.utf8, input, reading.options());
  // Added after the source's own warnings whatever its line; warnings_in_order sorts it into
  // place.
  if (noted) out.source.warnings.push_back(decoded.note);
  return out;
}

BuiltVolumes build_volumes(const std::vector<BookSource>& volumes) {
  BuiltVolumes out;
  for (const BookSource& volume : volumes) {
    BuiltBook book = build_book(volume);
    out.problems.insert(out.problems.end(), book.problems.begin(), book.problems.end());
    // Later volumes are still built after a problem, so that theirs are reported too, but their
    // images are not kept. One bad volume among three leaves no images.
    if (out.problems.empty()) out.images.push_back(std::move(book.image));
  }
  if (!out.problems.empty()) out.images.clear();
  return out;
}

std::vector<SourceProblem> warnings_in_order(const BookSource& source) {
  std::vector<SourceProblem> warnings = source.warnings;
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const SourceProblem& x, const SourceProblem& y) { return x.line < y.line; });
  return warnings;
}

std::string problem_lines(const std::string& input, const std::vector<SourceProblem>& problems, const char* kind) {
  const std::string name = input == "-" ? std::string("standard input") : input;
  std::string out;
  for (const SourceProblem& p : problems)
    out += name + (p.line > 0 ? ":" + std::to_string(p.line) : std::string()) +
           (p.line > 0 && p.column > 0 ? ":" + std::to_string(p.column) : std::string()) + ": " + kind + p.message +
           "\n";
  return out;
}

}  // namespace quire
