#include "bind/documents/document_book.h"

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

}  // namespace

DocumentBook document_book(std::optional<std::string> given, const DocumentChoices& choices, const std::string& path,
                           const std::string& name, const DocumentPlan& plan) {
  Result<DocumentReading> reading = document_reading(choices, name);
  if (!reading.ok()) return stopped(DocumentFault::choice, reading.error);
  if (!given) {
    SourceText read = read_source(path);
    if (!read.ok()) return stopped(DocumentFault::unread, read.error);
    given = std::move(read.value);
  }
  std::string& text = *given;
  // The places of the characters given another form name the file as the user did.
  reading.value.markdown.name = path;
  if (std::optional<SourceProblem> nul = find_nul(text)) return stopped({*nul});
  const uint32_t document = document_number(text);
  ReadDocument doc = read_document(std::move(text), reading.value, name);
  if (!doc.error.empty()) return stopped(doc.misfit ? DocumentFault::choice : DocumentFault::text, doc.error);
  if (!doc.problems.empty()) return stopped(std::move(doc.problems));
  BookSource& source = doc.source;
  source.dos_program = plan.dos_program;
  std::string unsplit;
  std::vector<BookSource> volumes = document_volumes(source, name, unsplit);
  if (!unsplit.empty()) return stopped(DocumentFault::text, unsplit);
  if (plan.check_volumes)
    if (std::string refusal = plan.check_volumes(source, volumes.size()); !refusal.empty())
      return stopped(DocumentFault::volumes, refusal);
  // A volume mark counts volumes in one byte; a book of more is still read whole in
  // memory, its volumes unmarked.
  mark_volumes(volumes, document);
  BuiltVolumes built = build_volumes(volumes);
  if (!built.problems.empty()) return stopped(std::move(built.problems), DocumentFault::layout);
  DocumentBook out;
  out.volumes = std::move(built.images);
  out.warnings = warnings_in_order(source);
  out.kind = reading.value.kind;
  out.start_view_given = start_view_given(source);
  return out;
}

}  // namespace quire
