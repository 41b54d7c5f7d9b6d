/*
 * Builds small books as images in memory and supplies what a reader needs to run over them: key
 * events, printer ports that record, and a run that reports how it ended. make_book hands its
 * chapters to the image writer, while book_sharing lays out the bytes itself, so that many chapter
 * entries can point into one text. A book that cannot be written or does not fit, or a key list
 * that does not parse, throws std::runtime_error, so a mistake in a test's own input stops it
 * there.
 */
#include "support/test_book.h"

#include <stdexcept>

#include "reader/reader.h"
#include "support/run_program.h"

namespace quire::testing {

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

void write_book(const std::string& path, const ProgramImage& image) {
  write_file(path, std::string(image.bytes().begin(), image.bytes().end()));
}

BookImage make_book(unsigned chapters, const std::function<unsigned(unsigned)>& lines_of,
                       const std::function<void(ProgramImage&)>& configure) {
  BookImage head = default_image_head();
  set_title(head, bytes_of(" Test Book "));
  // Runs after the title is set and before the image is written, so it can replace the title as
  // well as other fields.
  if (configure) configure(head);
  std::vector<BookChapter> book;
  for (unsigned c = 0; c < chapters; ++c) {
    BookChapter ch{bytes_of("Subject " + std::to_string(c + 1)), {}};
    // lines_of is asked again before each line, so it must give the same number for the same
    // chapter.
    for (unsigned l = 0; l < lines_of(c); ++l)
      ch.lines.push_back(bytes_of("c" + std::to_string(c + 1) + " l" + std::to_string(l + 1)));
    book.push_back(std::move(ch));
  }
  WrittenImage written = write_image(head, book);
  if (!written.error.empty()) throw std::runtime_error(written.error);
  return BookImage(std::move(written.value));
}

BookImage make_book(unsigned chapters, unsigned lines_each) {
  return make_book(chapters, [lines_each](unsigned) { return lines_each; });
}

BookImage book_sharing(const std::vector<std::string>& lines, const std::vector<SharedEntry>& entries) {
  BookImage head = default_image_head();
  set_title(head, bytes_of(" Shared "));
  Bytes out(head.bytes().begin(), head.bytes().end());
  // After the head come two zero bytes, four bytes for each entry, two more zero bytes and then
  // the lines, each ended by a zero. Lines "ab", "" and "c" start at 0, 3 and 4 and make a
  // text_size of 6.
  out.insert(out.end(), 2, 0);
  const size_t table = out.size();
  out.insert(out.end(), entries.size() * 4, 0);
  out.insert(out.end(), 2, 0);
  const size_t text_base = out.size();
  for (const std::string& line : lines) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back(0);
  }
  if (out.size() > max_image_size) throw std::runtime_error("the shared text does not fit an image");
  const size_t text_size = out.size() - text_base;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Both words go low byte first and keep 16 bits: a start of 300 (0x012C) is stored as 2C 01.
    out[table + 4 * i] = static_cast<uint8_t>(entries[i].start);
    out[table + 4 * i + 1] = static_cast<uint8_t>(entries[i].start >> 8);
    out[table + 4 * i + 2] = static_cast<uint8_t>(entries[i].lines);
    out[table + 4 * i + 3] = static_cast<uint8_t>(entries[i].lines >> 8);
  }
  BookImage image(std::move(out));
  image.set_word(Field::subject_list_offset, static_cast<uint16_t>(text_base));
  image.set_word(Field::text_base_offset, static_cast<uint16_t>(text_base));
  image.set_word(Field::chapter_count, static_cast<uint16_t>(entries.size()));
  image.set_word(Field::scan_limit, static_cast<uint16_t>(text_size));
  image.set_word(Field::chapter_table_offset, static_cast<uint16_t>(table));
  return image;
}

BookImage book_sharing(unsigned entries, unsigned lines) {
  std::vector<std::string> text(lines);
  // Each line costs its ending zero, so 64 lines with "ab" at 0 and 32 take 68 bytes.
  for (unsigned l = 0; l < lines; l += 32) text[l] = "ab";
  return book_sharing(text, std::vector<SharedEntry>(entries, SharedEntry{0, static_cast<uint16_t>(lines)}));
}

// Each call uses up one queued status, whichever port it is for, so a test queues them in the
// order of the sends.
uint8_t FakePorts::send(unsigned port, uint8_t byte, PortWait&) {
  uint8_t status = port < 2 ? port_status::lpt_selected : port_status::com_ready;
  if (!statuses.empty()) {
    status = statuses.front();
    statuses.pop_front();
  }
  bool failed = port < 2 ? (status & (port_status::lpt_time_out | port_status::lpt_io_error)) != 0
                         : (status & port_status::com_failed) != 0;
  // A byte whose status reports a failure is left out of `sent`, so a byte sent again after an
  // error is recorded once.
  if (!failed && port < 4) sent[port].push_back(byte);
  return status;
}

std::vector<KeyEvent> keys(std::string_view list, CodePage page) {
  KeyList parsed = parse_key_list(list, page);
  if (!parsed.error.empty()) throw std::runtime_error(parsed.error);
  std::vector<KeyEvent> out;
  // A run with a count of 3 becomes three separate key events.
  for (const KeyItem& run : parsed.runs) out.insert(out.end(), run.count, run.key);
  return out;
}

bool run_to_end(Context& ctx, std::string_view tail) {
  run_reader(ctx, tail);
  // run_reader returns in both cases; only the console's state tells them apart.
  return !ctx.console.closed();
}

}  // namespace quire::testing
