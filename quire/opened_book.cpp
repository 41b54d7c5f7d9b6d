#include "quire/opened_book.h"

#include <algorithm>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

#include "bind/documents/epub_source.h"
#include "bind/documents/gzip_stream.h"
#include "bind/documents/info_source.h"
#include "bind/documents/man_source.h"
#include "bind/documents/reading_progress.h"
#include "bind/documents/source_kind.h"
#include "books/builtin_book.h"
#include "host/book_loader.h"
#include "reader/command_tail.h"
#include "quire/document_book.h"
#include "quire/opened_file.h"
#include "quire/volume_siblings.h"
#include "quire/whole_reading.h"

namespace quire {

OpenedBook::OpenedBook() = default;
OpenedBook::~OpenedBook() = default;
OpenedBook::OpenedBook(OpenedBook&&) noexcept = default;
OpenedBook& OpenedBook::operator=(OpenedBook&&) noexcept = default;

namespace {

// How much of a large document its first screen is made of: a few dozen pages, read
// and laid out in a few milliseconds whatever the size of the whole.
constexpr size_t beginning_bytes = size_t{32} << 10;

// A program made by quire-bind carries its book behind quire's own code; plain quire
// reads its user's guide.
LoadedBook own_book() {
  if (std::optional<LoadedBook> carried = load_carried_book("/proc/self/exe")) return std::move(*carried);
  return load_book_bytes(builtin_book());
}

OpenedBook one_volume(LoadedBook book, std::string tail) {
  OpenedBook out;
  out.tail = std::move(tail);
  out.error = std::move(book.error);
  if (out.error.empty()) out.volumes.push_back(std::move(book.image));
  return out;
}

// Digits, as the command tail reads them: a minus before them is passed over.
bool is_chapter_number(const std::string& operand) {
  const size_t from = operand.starts_with('-') ? 1 : 0;
  return operand.size() > from &&
         std::all_of(operand.begin() + static_cast<std::ptrdiff_t>(from), operand.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

OpenedBook open_file(const std::string& path, const Options& o, std::string tail, bool one_by_one,
                     std::string_view read_before = {});

// The beginning of a document, up to its last whole line, where the document is larger
// and of a kind whose beginning reads as its whole does: text, Markdown or HTML, not
// quire's own source, a book, an ebook, an info manual or a manual page.
struct Beginning {
  std::string text;
  std::string name;  // the name its kind and title come from: no .gz
  std::string read;  // of standard input: every byte taken from it, for the whole
};

// The first bytes of a pipe, as many as the beginning is made of, or all it holds.
std::string pipe_beginning() {
  std::string bytes(beginning_bytes + 1, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stdin));
  return bytes;
}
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
  return Beginning{std::move(text), std::move(name), {}};
}

// A large document on the terminal: its beginning made a book at once, the whole read
// behind it. Not where the first screen needs more than the beginning (a chapter
// number), nor where what is said of the whole must come first (--strict, --warnings).
// Of standard input, `piped` is what was read of it to see whether it has a beginning;
// the whole is read after those bytes.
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

std::optional<OpenedBook> open_beginning(const std::string& path, const Options& o, const std::string& tail,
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
  OpenedBook out;
  out.tail = tail;
  out.volumes = std::move(shown->volumes);
  unsigned long chapters = 0;
  for (const BookImage& v : out.volumes) chapters += v.word(Field::chapter_count);
  out.whole = std::make_unique<WholeReading>([path, o, tail, piped] { return open_file(path, o, tail, true, piped); },
                                             static_cast<unsigned>(out.volumes.size()), chapters);
  return out;
}

OpenedBook open_file(const std::string& path, const Options& o, std::string tail, bool one_by_one,
                     std::string_view read_before) {
  OpenedBook out;
  out.tail = std::move(tail);
  std::optional<ReadingStep> step(std::in_place, 0, 8);
  OpenedFile file = read_opened_file(path, read_before);
  step.emplace(8, 100);
  if (!file.error.empty()) {
    out.error = file.error;
    return out;
  }
  if (file.book) {
    SplitBook split = volumes_beside(path, std::move(*file.book));
    out.volumes = std::move(split.volumes);
    out.opened = split.opened;
    out.said = file.said + split.said;
    return out;
  }
  DocumentInMemory document = document_in_memory(std::move(file.text), path, file.name, {o.from, o.chapters, o.chapter_regex, o.encoding, o.strict, o.code_page}, o.warnings, one_by_one);
  out.volumes = std::move(document.volumes);
  out.said = file.said + document.said;
  out.error = std::move(document.error);
  if (!document.unbuilt.empty()) out.builder = std::make_unique<VolumeBuilder>(std::move(document.unbuilt));
  // quire README.md shows what the document holds, as its book does; quire README.md 3
  // opens chapter 3 itself, where the book would show it first in the index.
  std::optional<uint32_t> number = scan_command_tail_wide(out.tail);
  if (number && out.volumes.size() < 2 && !out.builder) number = static_cast<uint16_t>(*number);
  if (document.contents_first && number && *number != 0) {
    for (BookImage& volume : out.volumes) volume.set_byte(Field::in_chapter_view, 1);
    if (out.builder) out.builder->set_in_every_volume(Field::in_chapter_view, 1);
  }
  return out;
}

// quire as a pager (man, git, $PAGER): given nothing to read but a pipe, it reads the
// pipe. A shell with nothing piped still opens the guide, and --keys keeps its contract.
bool paged_to(const Options& o) {
  struct stat st {};
  return o.operands.empty() && !o.keys && fstat(STDIN_FILENO, &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

OpenedBook open_book(const Options& o, bool one_by_one, bool beginning_first) {
  if (o.book_path) return one_volume(load_book_file(*o.book_path), o.tail);
  const auto open_document = [&](const std::string& path, std::string tail) {
    std::string piped;  // of standard input, what was read to look for a beginning
    if (beginning_first)
      if (std::optional<OpenedBook> beginning = open_beginning(path, o, tail, piped)) return std::move(*beginning);
    return open_file(path, o, std::move(tail), one_by_one, piped);
  };
  if (paged_to(o)) return open_document("-", o.tail);
  // The first operand is the book's file, or else a chapter number of the built-in book
  // (quire 3); after "--" every operand is the command tail.
  if (o.first_may_name_file()) {
    const std::string& first = o.operands.front();
    std::string rest = joined_tail(std::span(o.operands).subspan(1));
    if (first == "-" || exists(first)) return open_document(first, std::move(rest));
    if (!is_chapter_number(first)) {
      OpenedBook none;
      none.tail = o.tail;
      none.error = first + ": no such file";
      return none;
    }
  }
  return one_volume(own_book(), o.tail);
}

}  // namespace quire
