#include "quire/opened_book.h"

#include <algorithm>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

#include "bind/documents/reading_progress.h"
#include "books/builtin_book.h"
#include "host/book_loader.h"
#include "reader/command_tail.h"
#include "quire/document_beginning.h"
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

// A large document on the terminal: its beginning made a book at once, the whole read
// behind it. Of standard input, `piped` is what was read of it to look for a beginning;
// the whole is read after those bytes.
std::optional<OpenedBook> open_beginning(const std::string& path, const Options& o, const std::string& tail,
                                         std::string& piped) {
  std::optional<DocumentInMemory> shown = beginning_book(path, o, tail, piped);
  if (!shown) return std::nullopt;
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
