/*
 * Takes a document from the user's choices to the sources its volumes are laid out from.
 * document_reading checks the choices with only the name to go by; read_document then looks at the
 * text, may change the kind, encoding and page, and writes them back into the same
 * DocumentReading, so the caller must read the kind after that call. document_volumes takes the
 * finished source over and splits it, so warnings have to be collected from it beforehand. The
 * last two functions put warnings in order and turn problems into lines.
 */
#include "bind/documents/document_reading.h"

#include <algorithm>

#include "bind/documents/page_choice.h"
#include "bind/images/book_builder.h"
#include "bind/images/volume_split.h"

namespace quire {

namespace {

// The one line that says which choice does not fit, or nothing.
std::string choose(const DocumentChoices& choices, const std::string& path, DocumentReading& r) {
  // Without --from the kind is a first guess from the name, which read_document may correct from
  // the text.
  std::optional<SourceKind> kind = choices.from ? source_kind_named(*choices.from) : source_kind_of(path);
  if (!kind) return "--from is plain, markdown, text, html, epub, info or man, not " + *choices.from;
  r.kind = *kind;
  r.kind_given = choices.from.has_value();
  if (choices.chapter_regex) {
    if (r.kind != SourceKind::text) return "--chapter-regex is for plain text (--from text)";
    std::string why;
    // A pattern that does not compile is reported through `why`, which stays empty on success.
    r.chapter_start = ChapterPattern::compile(*choices.chapter_regex, why);
    if (!why.empty()) return "--chapter-regex " + *choices.chapter_regex + ": " + why;
  }
  r.markdown.name = path;
  r.markdown.strict = choices.strict;
  if (choices.chapters) {
    const std::string& level = *choices.chapters;
    if (r.kind != SourceKind::markdown && r.kind != SourceKind::html)
      return "--chapters is for Markdown and HTML (--from markdown, --from html)";
    // Exactly one digit is accepted, so "0", "7" and "12" are refused. A level given is therefore
    // never 0, and read_document takes 0 to mean that none was asked for.
    if (level.size() != 1 || level[0] < '1' || level[0] > '6')
      return "--chapters is a heading level from 1 to 6, not " + level;
    r.markdown.chapter_level = level[0] - '0';
  }
  // quire's own source is UTF-8 unless the user says otherwise; a document may be older.
  r.encoding = r.kind == SourceKind::plain ? TextEncoding::utf8 : TextEncoding::automatic;
  if (choices.encoding) {
    std::optional<TextEncoding> named = text_encoding_named(*choices.encoding);
    if (!named) return "--encoding is utf-8, windows-1252 or latin-1, not " + *choices.encoding;
    r.encoding = *named;
    // Keeps read_document from putting the default back when the text turns out to be of another
    // kind.
    r.encoding_given = true;
  }
  if (choices.code_page) {
    // The value is itself optional: left empty, it lets read_document choose the page from the
    // text.
    Result<std::optional<CodePage>> page = code_page_named(*choices.code_page);
    if (!page.ok()) return page.error;
    r.page = page.value;
  }
  return {};
}

// A page or an ebook refused before any of it was read: its problem alone says why.
ReadDocument unread_whole(ReadDocument read) {
  // document_book always stops on the problems of the reading, but on those of the source only
  // under --strict. Moving them makes the refusal final in both cases; a source with chapters
  // keeps its problems where they are.
  if (read.source.chapters.empty() && !read.source.problems.empty()) read.problems = std::move(read.source.problems);
  return read;
}

}  // namespace

Result<DocumentReading> document_reading(const DocumentChoices& choices, const std::string& path) {
  Result<DocumentReading> out;
  out.error = choose(choices, path, out.value);
  return out;
}

// Ends in one of three ways: `error` set (with `misfit` when a choice is to blame), `problems`
// filled, or a source to build from. The kind must be settled first, since the encoding, the page
// and the reader all follow from it.
ReadDocument read_document(std::string text, DocumentReading& reading, const std::string& input,
                           const NumberCount* counted) {
  ReadDocument out;
  const CountedBefore text_counted(counted);
  // Messages name the file as the user did (notes.md.gz), though its kind is read from
  // the name without .gz.
  const std::string& file = reading.markdown.name.empty() ? input : reading.markdown.name;
  const std::string name = file == "-" ? std::string("standard input") : file;
  std::string kind_warning;
  if (!reading.kind_given) {
    ChosenKind chosen = source_kind_of(input, text);
    if (chosen.kind == SourceKind::html && reading.chapter_start) chosen.kind = reading.kind;  // read as text, as asked
    // The chapter choices were checked against the kind the name gave, so they cannot be carried
    // over to another one.
    if (chosen.kind != reading.kind && (reading.chapter_start || reading.markdown.chapter_level != 0)) {
      out.misfit = true;
      out.error = name + " begins as quire's plain source does: give --from to read it as another kind";
      return out;
    }
    // The default encoding depends on the kind, so it is chosen again when the kind changes.
    if (chosen.kind != reading.kind && !reading.encoding_given)
      reading.encoding = chosen.kind == SourceKind::plain ? TextEncoding::utf8 : TextEncoding::automatic;
    reading.kind = chosen.kind;
    kind_warning = chosen.warning;
  }
  // Checked here and not among the choices, because the text may only now have shown that it is
  // plain source.
  if (reading.kind == SourceKind::plain && reading.page) {
    out.misfit = true;
    out.error = "--code-page is for Markdown and text: quire's plain source names its page with @code_page";
    return out;
  }
  // Leaves before the decoding below, which would treat the whole archive as one text.
  if (reading.kind == SourceKind::epub) {  // a zip of documents, each in its own encoding
    out.source = read_book_source(reading.kind, text, input, reading.options());
    return unread_whole(std::move(out));
  }
  DecodedText decoded = decode_text_taking(text, reading.encoding, reading.markdown.strict);
  const CountedBefore decoded_counted(counted);
  if (!text.empty()) {  // read in another encoding: the text as it came is let go
    // The count runs over these same bytes, so they must stay until it is done.
    if (counted) counted->wait();
    text = {};
  }
  const bool noted = !decoded.note.message.empty();
  // Under --strict a note from the decoding stops the reading; otherwise it becomes a warning
  // further down.
  if (noted && reading.markdown.strict) {
    out.problems.push_back(decoded.note);
    return out;
  }
  // The byte order mark is set aside first, so a file of only a mark and blank lines counts as
  // empty.
  if (without_byte_order_mark(decoded.utf8).find_first_not_of(" \t\r\n\f\v") == std::string::npos) {
    out.error = name + ": holds no text, and a book needs some";
    return out;
  }
  // Needs the decoded text, and must come before the options are taken from `reading` below. A
  // page the user named wins over the one chosen from the text.
  if (reading.kind != SourceKind::plain)
    reading.markdown.page = reading.page ? *reading.page : page_showing_most(decoded.utf8);
  // The decoded text is read no more once it is a source: a text gives it back as it goes.
  SourceOptions options = reading.options();
  options.give_back_read = true;
  options.counted = counted;
  out.source = read_book_source(reading.kind, decoded.utf8, input, options);
  // The count may still be reading the decoded text, so it is waited for again before the text is
  // let go.
  if (counted) counted->wait();
  decoded.utf8 = {};
  if (noted) out.source.warnings.push_back(decoded.note);
  if (!kind_warning.empty()) out.source.warnings.insert(out.source.warnings.begin(), {0, kind_warning});
  // Returned by name, not through ?:, which would copy every chapter's lines.
  if (reading.kind == SourceKind::html) return unread_whole(std::move(out));
  return out;
}

std::vector<BookSource> document_volumes(BookSource source, const std::string& input, std::string& error) {
  std::vector<BookSource> volumes;
  // An unpacked source is passed on whole as the only volume, whatever its size.
  if (source.unpacked) {
    volumes.push_back(std::move(source));
    return volumes;
  }
  // Has to be found out before the source is moved into the split.
  const bool shares = std::any_of(source.chapters.begin(), source.chapters.end(),
                                  [](const SourceChapter& ch) { return ch.shares.has_value(); });
  volumes = split_volumes(std::move(source));
  // Shared lines are refused only when a split is really needed; a book that fits one image keeps
  // them.
  if (volumes.size() > 1 && shares) {
    error = (input == "-" ? std::string("standard input") : input) +
            ": the book is larger than one image, and its chapters that share lines (@same) cannot be split into "
            "volumes";
    return {};
  }
  return volumes;
}

std::vector<SourceProblem> warnings_in_order(const BookSource& source) {
  std::vector<SourceProblem> warnings = source.warnings;
  // Stable, so warnings of one line keep the order they were made in; those without a line have 0
  // and come first.
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const SourceProblem& x, const SourceProblem& y) { return x.line < y.line; });
  return warnings;
}

std::string problem_lines(const std::string& input, const std::vector<SourceProblem>& problems, const char* kind) {
  const std::string name = input == "-" ? std::string("standard input") : input;
  std::string out;
  // Gives "notes.md:12:5: " with line and column, "notes.md:12: " without a column and "notes.md:
  // " without a line. `kind` is set directly before the message, so it must bring its own colon
  // and space.
  for (const SourceProblem& p : problems)
    out += name + (p.line > 0 ? ":" + std::to_string(p.line) : std::string()) +
           (p.line > 0 && p.column > 0 ? ":" + std::to_string(p.column) : std::string()) + ": " + kind + p.message +
           "\n";
  return out;
}

}  // namespace quire
