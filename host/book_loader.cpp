/*
 * Gets a book's bytes from a file, standard input or the end of a program, takes the image out of
 * its container and checks it. load_book_file goes through read_book_file, which looks for a
 * carried book first and otherwise reads up to a limit. Bytes that are not yet a bare image then
 * pass through find_image, and check_image has the last word. Errors travel as strings beside the
 * result, and an empty one means success.
 */
#include "host/book_loader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "host/screen_extents.h"
#include "screen/code_page.h"
#include "screen/screen_memory.h"

namespace quire {

namespace {

constexpr size_t max_book_file_size = largest_book_file;

uint16_t le_word(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

uint32_t le_long(std::span<const uint8_t> b, size_t at) {
  // The top byte is widened before its shift: as an int, a byte of 0x80 or more would be moved
  // into the sign bit.
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// quire's DOS reader loads its code and constants behind the image and says in its
// code region how long the image is: the image is only that much of what DOS loads.
std::span<const uint8_t> dos_program_image(std::span<const uint8_t> module) {
  constexpr std::string_view reader_mark = "quire DOS reader";
  constexpr size_t mark_at = config_block_end + 2, size_at = mark_at + reader_mark.size();
  if (module.size() < size_at + 2 || !std::equal(reader_mark.begin(), reader_mark.end(), module.begin() + mark_at))
    return module;
  // The word right behind the mark is the image's length. A length that does not reach past that
  // word, or exceeds the module, is ignored and the whole module is kept.
  const size_t image = le_word(module, size_at);
  return image > size_at + 2 && image <= module.size() ? module.first(image) : module;
}

std::string hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04X", v);
  return buf;
}

// Every line of the chapter `entry` names ends inside the image.
bool chapter_fits(const ProgramImage& image, const ChapterEntry& entry) {
  const std::span<const uint8_t> bytes = image.bytes();
  // Lines lie one after another, each closed by a zero byte. With bytes 41 42 00 00 and two lines
  // from 0, p goes to the zero at 2, steps to 3, finds an empty line there and ends at 4, which
  // may equal the image's size.
  size_t p = entry.start;
  for (unsigned line = 0; line < entry.lines; ++line) {
    if (p >= bytes.size()) return false;
    // An empty line is passed here, where memchr would cost more than it.
    if (bytes[p] != 0) {
      const void* end = std::memchr(bytes.data() + p, 0, bytes.size() - p);
      if (!end) return false;
      p = static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes.data());
    }
    ++p;
  }
  return true;
}

std::string check_offsets(const ProgramImage& image) {
  const size_t size = image.size();
  struct Named {
    Field field;
    const char* what;
  };
  for (Named n : {Named{Field::chapter_table_offset, "chapter table"},
                  Named{Field::subject_list_offset, "subject list"},
                  Named{Field::text_base_offset, "chapter text"}}) {
    uint16_t at = image.word(n.field);
    // The later checks read through these offsets, so they must be known to point behind the
    // configuration block and inside the image.
    if (at < config_block_end || at >= size)
      return std::string("the ") + n.what + " offset " + hex(at) + " lies outside the image";
  }
  return {};
}

std::string check_positions(const ProgramImage& image) {
  for (const FieldInfo& f : config_fields) {
    if (!f.is_position) continue;
    uint16_t pos = image.word(f.id);
    // A cell is a character byte and an attribute byte, so cells begin at even offsets only.
    if (pos % 2 != 0) return std::string(f.name) + " " + hex(pos) + " is odd: it must name a cell";
    if (pos >= screen_bytes) return std::string(f.name) + " " + hex(pos) + " lies off the screen";
  }
  return {};
}

std::string check_chapters(const ProgramImage& image) {
  const uint16_t count = image.word(Field::chapter_count);
  // An entry takes four bytes: a table at 512 with 10 chapters needs an image of at least 552
  // bytes. This must hold before the loop below reads the entries.
  if (image.word(Field::chapter_table_offset) + size_t{4} * count > image.size())
    return "the chapter table runs past the end of the image";
  for (unsigned i = 0; i < count; ++i) {
    ChapterEntry entry = image.find_chapter(i);
    std::string chapter = "chapter " + std::to_string(i + 1);
    // chapter_fits would pass a chapter of no lines, as its loop never runs, so that case is
    // refused here.
    if (entry.lines == 0) return chapter + " has no lines";
    if (entry.start >= image.size() || !chapter_fits(image, entry))
      return chapter + " runs past the end of the image";
  }
  return {};
}

std::string check_subjects(const ProgramImage& image) {
  const uint16_t count = image.word(Field::chapter_count);
  size_t p = image.word(Field::subject_list_offset);
  for (unsigned found = 0; found < count; ++found) {
    while (p < image.size() && image.at(p) != 0) ++p;
    // Running out of bytes here means the next subject is missing or has no closing zero; found
    // counts the complete ones before it.
    if (p >= image.size())
      return "the subject list holds " + std::to_string(found) + " subjects for " +
             std::to_string(count) + " chapters";
    ++p;
  }
  return {};
}

std::string check_state(const ProgramImage& image) {
  const uint16_t count = image.word(Field::chapter_count);
  const uint16_t row = image.word(Field::selection_row);
  const uint16_t top = image.word(Field::index_top);
  // index_top counts from 0 and selection_row from 1, so their sum is the selected chapter's
  // number: top 10 and row 3 select chapter 13, which needs a count of at least 13. The sum is
  // taken in size_t, so two large words cannot wrap.
  if (row == 0 || row > image.word(Field::page_lines) || size_t{top} + row > count)
    return "the stored selection (index_top " + std::to_string(top) + ", selection_row " +
           std::to_string(row) + ") lies outside the chapters";
  if (image.word(Field::printer_port) > 3)
    return "printer_port " + std::to_string(image.word(Field::printer_port)) + " is not 0 to 3";
  if (!code_page_stored(image.byte(Field::code_page)))
    return "code_page " + std::to_string(image.byte(Field::code_page)) + " names no code page quire knows";
  return {};
}

}  // namespace

std::string check_image(const ProgramImage& image) {
  // The size comes first because every later check reads fields from the configuration block.
  if (image.size() <= config_block_end)
    return "the file is too short for a book image (" + std::to_string(image.size()) + " bytes)";
  if (image.size() > max_image_size)
    return "the image takes " + std::to_string(image.size()) + " bytes; a book holds at most " +
           std::to_string(max_image_size);
  if (image.word(Field::chapter_count) == 0) return "chapter_count is 0: the book has no chapters";
  if (image.word(Field::page_lines) == 0) return "page_lines is 0";
  // The order matters: check_offsets has to pass before the chapter and subject checks follow
  // those offsets. The first error ends the search.
  for (auto check : {check_offsets, check_chapters, check_subjects, check_positions, check_state,
                     check_screen_extents}) {
    std::string error = check(image);
    if (!error.empty()) return error;
  }
  return {};
}

ImageSpan find_image(std::span<const uint8_t> file) {
  // The trailer is looked for before the MZ header, so a file that has both counts as a program
  // carrying a book.
  if (file.size() >= carried_book_trailer &&
      std::equal(carried_book_magic.begin(), carried_book_magic.end(), file.end() - carried_book_trailer)) {
    size_t length = le_long(file, file.size() - 4);
    // The length is compared with what is left in front of the trailer; the size test above keeps
    // this subtraction from wrapping.
    if (length > file.size() - carried_book_trailer) return {{}, "the book this program carries is cut short"};
    return {file.subspan(file.size() - carried_book_trailer - length, length), {}};
  }
  if (file.size() >= 2 && file[0] == 'M' && file[1] == 'Z') {
    if (file.size() < 0x1C) return {{}, "the MZ header is cut short"};
    size_t header = size_t{le_word(file, 0x08)} * 16;
    size_t pages = le_word(file, 0x04);
    size_t last = le_word(file, 0x02);
    // The header counts 512-byte pages and the bytes used in the last one, where 0 means a full
    // page. Three pages with 100 in the last end at 1536 - 412 = 1124; with 0 they end at 1536.
    size_t load_end = pages * 512 - (last != 0 ? 512 - last : 0);
    // Zero pages are refused here, which also covers a load_end that wrapped below zero above. The
    // header must hold at least the 0x1C bytes of its fixed fields.
    if (pages == 0 || last >= 512 || header < 0x1C || header > load_end || load_end > file.size())
      return {{}, "the MZ header's sizes do not fit the file"};
    return {dos_program_image(file.subspan(header, load_end - header)), {}};
  }
  return {file, {}};
}

LoadedBook load_book_bytes(std::span<const uint8_t> file) {
  ImageSpan found = find_image(file);
  if (!found.error.empty()) return {{}, found.error};
  // The bytes are copied, so the book does not depend on the caller's buffer. Errors from here
  // name no file; load_book_file adds the name.
  LoadedBook book{BookImage(std::vector<uint8_t>(found.image.begin(), found.image.end())), {}};
  book.error = check_image(book.image);
  return book;
}

namespace {

// The image a program carries, read from its end; nothing when the file has no trailer.
std::optional<BookFileBytes> read_carried_image(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // A file that does not open counts as having no trailer; read_book_file then opens it again and
  // reports the reason.
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < static_cast<std::streamoff>(carried_book_trailer)) return std::nullopt;
  std::vector<uint8_t> trailer(carried_book_trailer);
  in.seekg(size - static_cast<std::streamoff>(carried_book_trailer));
  in.read(reinterpret_cast<char*>(trailer.data()), static_cast<std::streamsize>(trailer.size()));
  if (!in || !std::equal(carried_book_magic.begin(), carried_book_magic.end(), trailer.begin()))
    return std::nullopt;
  size_t length = le_long(trailer, 8);
  // The length is held to max_image_size before a vector is made from it, so a damaged trailer
  // cannot ask for gigabytes.
  if (length > max_image_size || static_cast<std::streamoff>(length + carried_book_trailer) > size)
    return BookFileBytes{{}, path + ": the book this program carries is cut short or too large"};
  // The true marks the bytes as a bare image, which keeps load_book_file from looking for a
  // container in them again.
  BookFileBytes out{std::vector<uint8_t>(length), {}, true};
  in.seekg(size - static_cast<std::streamoff>(carried_book_trailer + length));
  in.read(reinterpret_cast<char*>(out.bytes.data()), static_cast<std::streamsize>(length));
  if (!in) return BookFileBytes{{}, path + ": cannot be read"};
  return out;
}

}  // namespace

std::optional<LoadedBook> load_carried_book(const std::string& path) {
  std::optional<BookFileBytes> carried = read_carried_image(path);
  if (!carried) return std::nullopt;
  if (!carried->error.empty()) return LoadedBook{{}, carried->error};
  LoadedBook book{BookImage(std::move(carried->bytes)), {}};
  book.error = check_image(book.image);
  // Errors from read_carried_image already begin with the path, so only those of check_image get
  // it here.
  if (!book.error.empty()) book.error = path + ": " + book.error;
  return book;
}

namespace {

// Any book but a program is small. The read is bounded, so a device that never ends
// (/dev/zero) or a huge file is refused without being read whole.
BookFileBytes read_bounded(std::istream& in, const std::string& name) {
  // One byte more than the limit is asked for, so that a file of exactly the limit can be told
  // from a longer one.
  std::vector<uint8_t> bytes(max_book_file_size + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Only bad() is a failure: a book shorter than the buffer sets the end and fail bits in the
  // normal course, and gcount tells how much came.
  if (in.bad()) return {{}, name + ": cannot be read"};
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (bytes.size() > max_book_file_size)
    return {{}, name + ": more than " + std::to_string(max_book_file_size) + " bytes is too large for a book"};
  return {std::move(bytes), {}};
}

}  // namespace

BookFileBytes read_book_file(const std::string& path) {
  // "-" is standard input: a pipe cannot be searched from its end for a carried book.
  if (path == "-") {
    // Reading the keyboard as a book would wait for an end of file nobody means to type.
    if (isatty(STDIN_FILENO)) return {{}, "standard input is a terminal, not a book: pipe the book to --book -"};
    return read_bounded(std::cin, "standard input");
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {{}, path + ": " + std::strerror(errno)};
  if (S_ISDIR(st.st_mode)) return {{}, path + ": is a directory, not a book file"};
  // A program carries its book at its end: only that part is read, however large it is.
  if (std::optional<BookFileBytes> carried = read_carried_image(path)) return std::move(*carried);
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, path + ": " + std::strerror(errno)};
  return read_bounded(in, path);
}

LoadedBook load_book_file(const std::string& path) {
  BookFileBytes file = read_book_file(path);
  if (!file.error.empty()) return {{}, file.error};
  // A program's image is taken out of its container once: an image that itself begins
  // with MZ is no DOS executable.
  LoadedBook book;
  // These two bytes open a gzip file. Without the test, find_image would hand the packed bytes on
  // as a bare image.
  const bool gzipped = file.bytes.size() >= 2 && file.bytes[0] == 0x1F && file.bytes[1] == 0x8B;
  if (gzipped) {
    book.error = "gzipped, not a book image as it is: quire FILE (or quire - for standard input) unpacks it";
  } else if (file.is_image) {
    book.image = BookImage(std::move(file.bytes));
    book.error = check_image(book.image);
  } else {
    book = load_book_bytes(file.bytes);
  }
  // Only errors found after the reading get the name here; those of read_book_file returned above
  // with theirs.
  if (!book.error.empty()) book.error = (path == "-" ? "standard input" : path) + ": " + book.error;
  return book;
}

}  // namespace quire
