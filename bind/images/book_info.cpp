/*
 * Turns an image into a readable report and a verdict. book_info takes the image apart once with
 * read_contents, and the chapter list, the DOS program's size breakdown and the chapter checks all
 * draw on that result. The verdict is good only when neither the loader's check nor check_chapters
 * has anything to say.
 */
#include "bind/images/book_info.h"

#include <cstdio>
#include <vector>

#include "bind/images/book_check.h"
#include "bind/images/book_contents.h"
#include "bind/images/dos_reader.h"
#include "bind/images/field_values.h"
#include "host/book_loader.h"

namespace quire {

namespace {

const char* use_name(FieldUse use) {
  switch (use) {
    case FieldUse::setting: return "setting";
    case FieldUse::state: return "state";
    case FieldUse::run_time: return "run time";
    case FieldUse::reserved: return "reserved";
  }
  return "";
}

// A string already as long as the column comes back whole, so it pushes the rest of the row along
// and is never cut.
std::string padded(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string fields(const ProgramImage& image) {
  std::string out = "Configuration block:\n";
  for (const FieldInfo& f : config_fields) {
    bool as_bytes = false;
    std::string value = format_field_value(f, image.field_bytes(f.id), as_bytes, book_code_page(image));
    // format_field_value reports through as_bytes whether it wrote the text as bytes; quotes go
    // only round values shown as text.
    if (f.kind == FieldKind::text && !as_bytes) value = "\"" + value + "\"";
    char offset[8];
    std::snprintf(offset, sizeof offset, "0x%04X", f.offset);
    out += "  " + std::string(offset) + "  " + padded(std::string(f.name), 23) + padded(use_name(f.use), 10) +
           value + "\n";
  }
  return out;
}

std::string chapters(const BookContents& contents, CodePage page) {
  std::string out = "Chapters: " + std::to_string(contents.chapters.size()) + "\n";
  // The bytes before each line of a chapter, from its start: a chapter that shares
  // lines reads the bytes of those the chapter it shares with stores.
  std::vector<std::vector<size_t>> before(contents.chapters.size());
  // Running totals, with one byte added per line for its NUL: lines of 3 and 5 bytes give 0, 4,
  // 10. Sharing chapters keep an empty list, as their sizes are taken from the chapter that stores
  // the lines.
  for (size_t c = 0; c < contents.chapters.size(); ++c) {
    if (contents.chapters[c].shares) continue;
    before[c].push_back(0);
    for (const Bytes& line : contents.chapters[c].lines) before[c].push_back(before[c].back() + line.size() + 1);
  }
  for (size_t c = 0; c < contents.chapters.size(); ++c) {
    const BookChapter& ch = contents.chapters[c];
    // read_contents points a share only at a chapter that holds its lines itself, so this list is
    // never an empty one.
    const std::vector<size_t>& stored = before[ch.shares ? ch.shares->chapter : c];
    const size_t first = ch.shares ? ch.shares->first : 0;
    const size_t bytes = stored[first + lines_of(ch)] - stored[first];
    char numbers[48];
    std::snprintf(numbers, sizeof numbers, "%5zu lines %7zu bytes  ", lines_of(ch), bytes);
    out += "  " + padded(std::to_string(c + 1), 4) + numbers + from_code_page(ch.subject, page) + "\n";
  }
  return out;
}

}  // namespace

BookInfo book_info(const ProgramImage& image) {
  BookContents contents = read_contents(image);
  const CodePage page = book_code_page(image);
  BookInfo info{fields(image) + "\nCode page: " + std::to_string(code_page_number(page)) + "\n\n" +
                    chapters(contents, page),
                true};
  // A DOS program's segment holds its reader's constants and stack beside the book.
  const bool dos_program = is_dos_reader(contents.code);
  const size_t limit = dos_program ? dos_image_limit() : max_image_size;
  char size[96];
  std::snprintf(size, sizeof size, "\nImage: %zu bytes of at most %zu (%zu%%)\n", image.size(), limit,
                image.size() * 100 / limit);
  info.text += size;
  if (dos_program) {
    // What remains after the configuration block and the code region, so it counts the chapter
    // table and the word before it as well as subjects and lines.
    const size_t book = image.size() - config_block_end - contents.code.size();
    const DosReaderLayout reader = dos_reader_layout();
    info.text += "DOS program: its reader's code (" + std::to_string(reader.code_bytes) +
                 " bytes) runs in a segment of its own; its start-up code takes " + std::to_string(contents.code.size()) +
                 " bytes, its constants " + std::to_string(reader.constants_bytes) + " and its stack " +
                 std::to_string(dos_stack_bytes) + " beside the book, which takes " + std::to_string(book) + " of the " +
                 std::to_string(dos_book_room()) + " they leave it (" + std::to_string(book * 100 / dos_book_room()) +
                 "%)\n";
  }

  std::vector<std::string> problems;
  if (std::string loader = check_image(image); !loader.empty()) problems.push_back(loader);
  // Called without as_stored, so an unpacked image is held to the full rules, text widths and
  // subject lengths included.
  for (const BookProblem& p : check_chapters(image, contents.chapters)) {
    std::string where = p.chapter < 0 ? "" : "chapter " + std::to_string(p.chapter + 1);
    if (p.line >= 0) where += ", line " + std::to_string(p.line + 1);
    problems.push_back(where.empty() ? p.message : where + ": " + p.message);
  }
  info.well_made = problems.empty();
  info.text += "Check: " + std::string(problems.empty() ? "every invariant holds\n" : "problems found\n");
  for (const std::string& p : problems) info.text += "  " + p + "\n";
  return info;
}

}  // namespace quire
