#include "bind/documents/document_book.h"

#include "bind/documents/gzip_stream.h"
#include "bind/documents/epub_source.h"
#include "bind/documents/info_parts.h"
#include "bind/documents/laid_text.h"
#include "bind/documents/man_format.h"
#include "bind/documents/man_source.h"
#include "bind/documents/read_text_release.h"
#include "bind/documents/reading_progress.h"
#include "bind/images/volume_split.h"
#include "host/volume_mark.h"

namespace quire {

namespace {

DocumentBook stopped(DocumentFault fault, std::string error) {
  DocumentBook out;
  out.fault = fault;
  out.error = std::move(error);
  return out;
}

DocumentBook stopped(std::vector<SourceProblem> problems, DocumentFault fault = DocumentFault::problems) {
  DocumentBook out;
  out.fault = fault;
  out.problems = std::move(problems);
  return out;
}

bool start_view_given(const BookSource& source) {
  for (const Setting& s : source.settings)
    if (s.field == Field::in_chapter_view && s.line > 0) return true;
  return false;
}

// A document of several chapters shows what it holds first, as a table of contents
// does; quire's own source keeps the image's start, as it keeps every default.
bool opens_at_contents(const BookSource& source, SourceKind kind) {
  return kind != SourceKind::plain && !start_view_given(source) && source.chapters.size() > 1;
}

std::string without_gz(const std::string& name) {
  const bool gz = name.size() > 3 && (name.ends_with(".gz") || name.ends_with(".GZ") || name.ends_with(".Gz") ||
                                      name.ends_with(".gZ"));
  return gz ? name.substr(0, name.size() - 3) : name;
}

// The folder a manual page's section folder stands in: /usr/share/man for
// /usr/share/man/man1/tmux.1, the folder its .so requests name pages from.
std::string manual_folder(const std::string& name) {
  if (name == "-") return {};
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return "..";
  const size_t above = slash == 0 ? std::string::npos : name.rfind('/', slash - 1);
  return above == std::string::npos ? "." : name.substr(0, above + 1);
}

}  // namespace

DocumentBook document_book(std::optional<std::string> given, const DocumentChoices& choices, const std::string& path,
                           const std::string& given_name, const DocumentPlan& plan) {
  std::string name = given_name;
  size_t trailing = 0;  // bytes after a gzipped document's end
  Result<DocumentReading> reading = document_reading(choices, name);
  if (!reading.ok()) return stopped(DocumentFault::choice, reading.error);
  if (!given) {
    UnpackedInput read = read_unpacked(path, largest_source);
    if (!read.error.empty()) return stopped(DocumentFault::unread, read.error);
    given = std::move(read.bytes);
    if (read.trailing > 0) trailing = read.trailing;
    // Most documents under /usr/share/doc come gzipped: read as what they hold, their
    // kind and title from the name without .gz.
    if (read.gzipped) {
      name = without_gz(name);
      reading = document_reading(choices, name);
      if (!reading.ok()) return stopped(DocumentFault::choice, reading.error);
    }
  }
  std::string& text = *given;
  // The places of the characters given another form name the file as the user did.
  reading.value.markdown.name = path;
  reading.value.markdown.beginning_only = plan.beginning_only;
  reading.value.markdown.title_name = name;
  const bool zipped = reading.value.kind == SourceKind::epub || begins_as_epub(text);
  if (!zipped) text = utf8_of_wide_text(std::move(text));
  // An info manual holds NUL bytes in its markers, and may be split into parts beside it.
  const bool info = !zipped && (reading.value.kind_given ? reading.value.kind == SourceKind::info
                                                         : source_kind_of(name, text).kind == SourceKind::info);
  if (info) {
    Result<std::string> whole = whole_info_manual(std::move(text), name);
    if (!whole.ok()) return stopped(DocumentFault::unread, whole.error);
    text = std::move(whole.value);
  } else if (std::optional<SourceProblem> nul = zipped ? std::nullopt : find_nul(text)) {
    return stopped({*nul});
  } else if (is_roff_page(text) &&
             (reading.value.kind_given ? reading.value.kind == SourceKind::man : source_kind_of(name, text).kind == SourceKind::man)) {
    // A manual page's source is read as the system's formatter shows it.
    Result<std::string> formatted = format_manual_page(text, laid_text_width(), manual_folder(name));
    if (!formatted.ok()) return stopped(DocumentFault::text, (path == "-" ? std::string("standard input") : path) + ": " + formatted.error);
    text = std::move(formatted.value);
  }
  // Counted while the text is read, which lets it go behind the count.
  const NumberCount document(text);
  const auto progress = [&](const std::string& step) {
    if (plan.progress) plan.progress(step);
  };
  const bool long_build = text.size() >= long_build_bytes;
  if (long_build) progress("reading " + (path == "-" ? std::string("standard input") : path) + " (" +
                           std::to_string(text.size() >> 20) + " MiB)");
  std::optional<ReadingStep> step(std::in_place, 5, 85);
  ReadDocument doc = read_document(std::move(text), reading.value, name, &document);
  step.emplace(85, 92);
  if (!doc.error.empty()) return stopped(doc.misfit ? DocumentFault::choice : DocumentFault::text, doc.error);
  if (!doc.problems.empty()) return stopped(std::move(doc.problems));
  // A character --strict refuses is said before the split is weighed, so that a text
  // refused says why whatever its size.
  if (reading.value.markdown.strict && !doc.source.problems.empty()) return stopped(std::move(doc.source.problems));
  BookSource& source = doc.source;
  source.dos_program = plan.dos_program;
  const bool contents_first = opens_at_contents(source, reading.value.kind);
  if (contents_first) source.settings.push_back({Field::in_chapter_view, {0}, 0});
  DocumentBook out;
  out.warnings = warnings_in_order(source);
  if (trailing > 0) out.warnings.insert(out.warnings.begin(), {0, trailing_bytes_warning(trailing)});
  out.kind = reading.value.kind;
  out.contents_first = contents_first;
  std::string unsplit;
  // The caller's check is given the whole book's weight, and the split takes the
  // chapters over instead of copying them, so that the text is held once.
  BookWeight weight;
  if (plan.check_volumes) weight = {book_bytes(source), image_limit_text(source)};
  std::vector<BookSource> volumes = document_volumes(std::move(source), name, unsplit);
  if (!unsplit.empty()) return stopped(DocumentFault::text, unsplit);
  if (plan.check_volumes)
    if (std::string refusal = plan.check_volumes(weight, volumes.size()); !refusal.empty())
      return stopped(DocumentFault::volumes, refusal);
  source.chapters = {};
  // A volume mark counts volumes in one byte; a book of more is still read whole in
  // memory, its volumes unmarked.
  mark_volumes(volumes, document.number());
  if (plan.one_by_one) {
    out.unbuilt = std::move(volumes);
    return out;
  }
  step.emplace(92, 100);
  std::vector<SourceProblem> problems;
  for (size_t v = 0; v < volumes.size(); ++v) {
    reading_advanced(v, volumes.size());
    if (long_build) progress("laying out volume " + std::to_string(v + 1) + " of " + std::to_string(volumes.size()));
    BuiltBook built = lay_out_volume(volumes[v]);
    problems.insert(problems.end(), built.problems.begin(), built.problems.end());
    if (problems.empty()) out.volumes.push_back(std::move(built.image));
  }
  if (!problems.empty()) return stopped(std::move(problems), DocumentFault::layout);
  // The room of the sources let go, which the volumes did not take, is not held while
  // the book is read.
  if (volumes.size() > 1) give_back_free_memory();
  return out;
}

BuiltBook lay_out_volume(BookSource& volume) {
  BuiltBook built = build_book(volume);
  volume = {};
  return built;
}

}  // namespace quire
