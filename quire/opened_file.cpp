#include "quire/opened_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "bind/documents/epub_source.h"
#include "bind/documents/info_source.h"
#include "bind/documents/source_input.h"
#include "bind/documents/gzip_stream.h"

namespace quire {

namespace {

bool ends_with_any(const std::string& name, std::initializer_list<std::string_view> endings) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return std::any_of(endings.begin(), endings.end(), [&](std::string_view e) { return lower.ends_with(e); });
}

// The endings of book files: a file that has one is meant as a book, even when it is not one.
bool has_book_ending(const std::string& name) { return ends_with_any(name, {".book", ".img", ".exe"}); }

OpenedFile refused(const std::string& error) { return {std::nullopt, {}, {}, error, {}}; }

// quire reads a document of any size the machine can hold. Making a book of it takes a
// few times its size in memory, so that a document past an eighth of the memory (or a
// device that never ends, or a gzip stream that unpacks to more) is refused as it is read
// rather than the machine running out of memory midway.
size_t largest_document() {
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return largest_source;
  return std::max(largest_source, static_cast<size_t>(pages) / 8 * static_cast<size_t>(page));
}

std::string name_of(const std::string& path) { return path == "-" ? std::string("standard input") : path; }

// The bytes as a book, a document or neither. A document is text: a NUL byte, which every
// book image holds, never stands in one, but for the text of UTF-16 or UTF-32 behind its
// byte-order mark.
OpenedFile classify(const std::string& path, std::string bytes, std::string name) {
  // An EPUB is a zip, NUL bytes and all: a document all the same.
  if (begins_as_epub(bytes) || ends_with_any(name, {".epub"})) return {std::nullopt, std::move(bytes), std::move(name), {}, {}};
  const bool has_nul = !has_wide_byte_order_mark(bytes) && bytes.find('\0') != std::string::npos;
  const bool meant_as_book = bytes.starts_with("MZ") || has_book_ending(name);
  if (has_nul || meant_as_book) {
    LoadedBook book = load_book_bytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    if (book.error.empty()) return {std::move(book.image), {}, std::move(name), {}, {}};
    if (meant_as_book) return refused(name_of(path) + ": not a quire book: " + book.error);
    // An info manual's markers hold NUL bytes: it is a document all the same.
    if (looks_like_info(bytes)) return {std::nullopt, std::move(bytes), std::move(name), {}, {}};
    return refused(name_of(path) + ": a binary file, neither a book nor a document");
  }
  return {std::nullopt, std::move(bytes), std::move(name), {}, {}};
}

}  // namespace

OpenedFile read_opened_file(const std::string& path, std::string_view read_before) {
  if (path == "-") {
    // Reading the keyboard as a book would wait for an end of file nobody means to type.
    if (isatty(STDIN_FILENO)) return refused("standard input is a terminal, not a book: pipe the book or document to quire -");
  } else {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
      return refused(path + (errno == ENOENT ? std::string(": no such file") : ": " + std::string(std::strerror(errno))));
    if (S_ISDIR(st.st_mode)) return refused(path + ": is a folder, neither a book nor a document");
    // A program carries its book at its end: only that part is read, however large it is.
    if (std::optional<LoadedBook> carried = load_carried_book(path)) {
      if (!carried->error.empty()) return refused(carried->error);
      return {std::move(carried->image), {}, path, {}, {}};
    }
  }
  UnpackedInput read = read_unpacked(path, largest_document(), read_before);
  if (!read.error.empty()) return refused(read.error);
  std::string name = path;
  if (read.gzipped && ends_with_any(name, {".gz"})) name.resize(name.size() - 3);
  OpenedFile file = classify(path, std::move(read.bytes), std::move(name));
  if (read.trailing > 0 && file.error.empty()) file.said = "quire: " + name_of(path) + ": " + trailing_bytes_warning(read.trailing) + "\n";
  return file;
}

}  // namespace quire
