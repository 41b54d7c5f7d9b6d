#include "quire/document_beginning.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "bind/documents/epub_source.h"
#include "bind/documents/gzip_stream.h"
#include "bind/documents/info_source.h"
#include "bind/documents/man_source.h"
#include "bind/documents/source_input.h"
#include "bind/documents/source_kind.h"
#include "quire/opened_file.h"
#include "reader/command_tail.h"

namespace quire {

namespace {

struct Beginning {
  std::string text;
  std::string name;  // the name its kind and title come from: no .gz
};

// The first bytes of a pipe, as many as the beginning is made of, or all it holds.
std::string pipe_beginning() {
  std::string bytes(beginning_bytes + 1, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stdin));
  return bytes;
}

// The beginning of a document, up to its last whole line, where the document is larger
// and of a kind whose beginning reads as its whole does: text, Markdown or HTML, not
// quire's own source, a book, an ebook, an info manual or a manual page.
std::optional<Beginning> document_beginning(const std::string& path, const std::string& piped) {
  UnpackedInput read;
  if (path == "-") {
    // A gzip stream on a pipe is unpacked whole: its beginning cannot be read twice.
    if (piped.size() <= beginning_bytes || is_gzip(piped)) return std::nullopt;
    read.bytes = piped.substr(0, beginning_bytes);
  } else {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) <= beginning_bytes)
      return std::nullopt;
    read = read_unpacked_beginning(path, beginning_bytes);
    if (!read.error.empty() || !read.cut) return std::nullopt;
  }
  std::string& text = read.bytes;
  if (has_wide_byte_order_mark(text) || text.find('\0') != std::string::npos || text.starts_with("MZ") ||
      begins_as_epub(text) || looks_like_info(text) || is_roff_page(text))
    return std::nullopt;
  std::string name = path;
  if (read.gzipped && name.size() > 3 && (name.ends_with(".gz") || name.ends_with(".GZ"))) name.resize(name.size() - 3);
  const SourceKind kind = source_kind_of(name, text).kind;
  if (kind != SourceKind::text && kind != SourceKind::markdown && kind != SourceKind::html) return std::nullopt;
  // Cut after its last whole line, or in a document of one long line (a page written
  // without line breaks) after its last tag or blank: never inside a character.
  size_t cut = text.rfind('\n');
  if (cut == std::string::npos) cut = text.find_last_of(kind == SourceKind::html ? "> " : " ");
  if (cut == std::string::npos) return std::nullopt;
  text.resize(cut + 1);
  return Beginning{std::move(text), std::move(name)};
}

// An ebook's beginning: its first documents, made a book of their own. The archive is
// read whole, which is quick; reading every document in it is what takes the time.
std::optional<DocumentInMemory> ebook_beginning(const std::string& path, const DocumentChoices& choices) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) <= beginning_bytes)
    return std::nullopt;
  UnpackedInput first = read_unpacked_beginning(path, 1024);
  const bool epub = begins_as_epub(first.bytes) || (path.size() > 5 && path.ends_with(".epub"));
  if (!first.error.empty() || first.gzipped || !epub) return std::nullopt;
  OpenedFile file = read_opened_file(path);
  if (!file.error.empty() || file.book) return std::nullopt;
  return document_in_memory(std::move(file.text), path, file.name, choices, false, false, beginning_bytes);
}

}  // namespace

std::optional<DocumentInMemory> beginning_book(const std::string& path, const Options& o, const std::string& tail,
                                               std::string& piped) {
  if (o.strict || o.warnings || scan_command_tail_wide(tail)) return std::nullopt;
  if (o.from && *o.from != "text" && *o.from != "markdown" && *o.from != "html" && *o.from != "epub")
    return std::nullopt;
  const DocumentChoices choices{o.from, o.chapters, o.chapter_regex, o.encoding, o.strict, o.code_page};
  if (path == "-") {
    if (isatty(STDIN_FILENO)) return std::nullopt;
    piped = pipe_beginning();
  }
  std::optional<DocumentInMemory> shown;
  if (path != "-") shown = ebook_beginning(path, choices);
  if (!shown) {
    std::optional<Beginning> beginning = document_beginning(path, piped);
    if (!beginning) return std::nullopt;
    shown = document_in_memory(std::move(beginning->text), path, beginning->name, choices);
  }
  if (!shown->error.empty() || shown->volumes.empty()) return std::nullopt;
  return shown;
}

}  // namespace quire
