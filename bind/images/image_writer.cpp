#include "bind/images/image_writer.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "bind/images/dos_reader.h"
#include "image/dos_segment.h"
#include "screen/canvas.h"
#include "screen/draw.h"

namespace quire {

namespace {

constexpr uint8_t near_jump = 0xE9;

// The code region, where a book's own start-up code stands: a short 8086 routine that
// says, when the book is run under DOS, what reads it. It is loaded at 0x100 behind the
// program segment prefix, so its message lies at 0x100 + its image offset.
Bytes dos_stub() {
  constexpr std::string_view message = "This book is read with quire.\r\n$";
  constexpr uint16_t message_at = 0x100 + config_block_end + 12;
  Bytes code{
      0xB4, 0x09,                                                               // mov ah, 09h
      0xBA, static_cast<uint8_t>(message_at & 0xFF), static_cast<uint8_t>(message_at >> 8),  // mov dx, msg
      0xCD, 0x21,                                                               // int 21h
      0xB8, 0x00, 0x4C,                                                         // mov ax, 4C00h
      0xCD, 0x21,                                                               // int 21h
  };
  for (char c : message) code.push_back(static_cast<uint8_t>(c));
  return code;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes repeat(uint8_t b, size_t n) { return Bytes(n, b); }

void put_text(ProgramImage& head, Field f, const Bytes& value) { head.set_field_bytes(f, value); }

void put_word(Bytes& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Column (79 - visible length) / 2 on `row`, as every centred text is placed.
uint16_t centred(const ProgramImage& head, Field text_field, int row) {
  unsigned width = markup_width(field_string(head, text_field));
  unsigned column = width >= 79 ? 0 : (79 - width) / 2;
  return cell_offset(row, static_cast<int>(column));
}

// A chapter's lines as they are stored, each with its NUL.
Bytes chapter_text(const BookChapter& ch) {
  Bytes out;
  for (const Bytes& line : ch.lines) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back(0);
  }
  return out;
}

// How far the end of `a` agrees with the start of `b` (short of the whole of `b`), or,
// with `found`, where `b` stands whole inside `a`. One pass of Knuth-Morris-Pratt.
struct Overlap {
  size_t length = 0;
  std::optional<size_t> found;
};

Overlap overlap(const Bytes& a, const Bytes& b) {
  Overlap out;
  if (b.empty()) return {0, a.size()};
  std::vector<size_t> border(b.size(), 0);
  for (size_t k = 1, q = 0; k < b.size(); ++k) {
    while (q > 0 && b[k] != b[q]) q = border[q - 1];
    if (b[k] == b[q]) ++q;
    border[k] = q;
  }
  size_t q = 0;
  for (size_t k = 0; k < a.size(); ++k) {
    while (q > 0 && a[k] != b[q]) q = border[q - 1];
    if (a[k] == b[q]) ++q;
    if (q == b.size()) return {0, k + 1 - b.size()};
  }
  out.length = q;
  return out;
}

// The chapters' texts as one stretch in which each chapter's text stands whole: a text
// found in it already is not repeated, and one that overlaps its end or its start adds
// only the rest. Gives the stretch and where each chapter starts in it.
struct SharedText {
  Bytes text;
  std::vector<size_t> starts;
};

SharedText share(std::span<const BookChapter> chapters) {
  SharedText out;
  for (const BookChapter& ch : chapters) {
    if (ch.shares) {  // placed where the chapter it shares with is
      out.starts.push_back(0);
      continue;
    }
    Bytes stored = chapter_text(ch);
    Overlap after = overlap(out.text, stored);
    if (after.found) {
      out.starts.push_back(*after.found);
      continue;
    }
    Overlap before = overlap(stored, out.text);
    if (before.found) {  // the whole stretch so far stands inside this text
      for (size_t& s : out.starts) s += *before.found;
      out.text = std::move(stored);
      out.starts.push_back(0);
    } else if (before.length > after.length) {
      const size_t added = stored.size() - before.length;
      out.text.insert(out.text.begin(), stored.begin(), stored.begin() + static_cast<long>(added));
      for (size_t& s : out.starts) s += added;
      out.starts.push_back(0);
    } else {
      out.starts.push_back(out.text.size() - after.length);
      out.text.insert(out.text.end(), stored.begin() + static_cast<long>(after.length), stored.end());
    }
  }
  return out;
}

}  // namespace

BookImage default_image_head() {
  // The jump leads past the configuration block to the code region.
  constexpr uint16_t jump = config_block_end - 3;
  Bytes bytes(config_block_end, 0);
  bytes[0] = near_jump;
  bytes[1] = jump & 0xFF;
  bytes[2] = jump >> 8;
  Bytes code = dos_stub();
  bytes.insert(bytes.end(), code.begin(), code.end());
  BookImage head(std::move(bytes));

  head.set_field_bytes(Field::banner, text("quire electronic book, " QUIRE_VERSION_TEXT));
  head.set_byte(Field::banner_end, 0x1B);
  head.set_word(Field::dialog_anchor, cell_offset(13, 39));
  head.set_byte(Field::print_enabled, 1);
  head.set_byte(Field::confirm_quit, 0);
  head.set_field_bytes(Field::colours, Bytes{0x1E, 0x17, 0x1E, 0x17, 0x30, 0x4F, 0x1E, 0x1F, 0x70, 0x74});
  head.set_field_bytes(Field::mono_colours, Bytes{0x07, 0x07, 0x07, 0x07, 0x70, 0x0F, 0x0F, 0x0F, 0x70, 0x70});
  head.set_word(Field::video_segment, 0xB800);
  head.set_byte(Field::display_flags, 0x03);
  head.set_word(Field::page_lines, 22);
  head.set_word(Field::frame_rows, 22);
  head.set_word(Field::screen_cells, 2000);
  head.set_word(Field::bar_width, 72);
  head.set_word(Field::entry_width, 68);
  head.set_word(Field::text_width, 78);
  head.set_word(Field::reserved_006A, 0x4220);
  head.set_word(Field::selection_row, 1);
  head.set_byte(Field::redraw_level, redraw::all);
  head.set_byte(Field::in_chapter_view, 1);
  head.set_word(Field::reserved_0074, 1);
  head.set_word(Field::chapter_lines, 20);
  put_text(head, Field::index_help,
           concat({text(" #1\x18 \x19 PgUp PgDn Home End#0-scroll#1 Ret#0-select#1 Esc#0-quit ")}));
  put_text(head, Field::chapter_help_long,
           concat({text(" #1\x1B#0 prev. chapter next #1\x1A, \x18 \x19 PgUp PgDn Home End#0-scroll#1 RET#0-index #1Esc ")}));
  put_text(head, Field::chapter_help_short,
           concat({text(" #1\x1B#0 prev. chapter next #1\x1A  RET#0-index #1Esc#0-quit ")}));
  head.set_word(Field::up_mark_left, cell_offset(1, 0));
  head.set_word(Field::up_mark_right, cell_offset(1, 79));
  head.set_word(Field::down_mark_left, cell_offset(23, 0));
  head.set_word(Field::down_mark_right, cell_offset(23, 79));
  head.set_field_bytes(Field::frame_chars, Bytes{0xDA, 0xC4, 0xBF, 0xB3, 0x20, 0xB3, 0xC0, 0xC4, 0xD9});
  put_text(head, Field::chapter_label, concat({Bytes{0xC4}, text(" Chapter ")}));
  put_text(head, Field::line_label, text(" Line "));
  put_text(head, Field::numbered_header, text(" Chapter Subject "));
  put_text(head, Field::plain_header, text(" Subject: "));
  head.set_word(Field::reserved_02B0, 22);
  put_text(head, Field::quit_box,
           concat({Bytes{0xDA}, repeat(0xC4, 13), Bytes{0xBF, 0},
                   Bytes{0xB3}, text(" #FQuit (Y/N)?#9 "), Bytes{0xB3, 0},
                   Bytes{0xC0}, repeat(0xC4, 13), Bytes{0xD9, 0}, Bytes{0}}));
  head.set_byte(Field::print_all, 0);
  head.set_byte(Field::form_feeds, 1);
  head.set_word(Field::printer_port, 0);
  head.set_word(Field::left_margin, 1);
  head.set_byte(Field::retries_left, 3);
  head.set_word(Field::screen_origin, 0);
  set_title(head, text(" quire "));
  return head;
}

void set_title(ProgramImage& head, std::span<const uint8_t> title) {
  head.set_field_bytes(Field::title, title);
  centre_texts(head);
}

void centre_texts(ProgramImage& head) {
  head.set_word(Field::title_pos, centred(head, Field::title, 0));
  head.set_word(Field::index_help_pos, centred(head, Field::index_help, 24));
  head.set_word(Field::chapter_help_long_pos, centred(head, Field::chapter_help_long, 24));
  head.set_word(Field::chapter_help_short_pos, centred(head, Field::chapter_help_short, 24));
}

WrittenImage write_image(const ProgramImage& head, std::span<const BookChapter> chapters, bool share_text) {
  if (chapters.empty()) return {{}, "a book needs at least one chapter"};
  Bytes out(head.bytes().begin(), head.bytes().end());
  out.insert(out.end(), 2, 0);
  size_t table = out.size();
  out.insert(out.end(), chapters.size() * 4, 0);
  out.insert(out.end(), 2, 0);
  size_t subjects = out.size();
  for (const BookChapter& ch : chapters) {
    out.insert(out.end(), ch.subject.begin(), ch.subject.end());
    out.push_back(0);
  }
  size_t scan_limit = out.size() - subjects;
  size_t text_base = out.size();
  std::optional<SharedText> shared;
  if (share_text) {
    shared = share(chapters);
    out.insert(out.end(), shared->text.begin(), shared->text.end());
  }
  std::vector<size_t> starts;
  // Where each line of a chapter others share begins, from the chapter's start.
  std::vector<std::vector<size_t>> line_offsets(chapters.size());
  auto offset_of = [&](size_t chapter, size_t line) {
    std::vector<size_t>& offsets = line_offsets[chapter];
    if (offsets.empty()) {
      offsets.push_back(0);
      for (const Bytes& l : chapters[chapter].lines) offsets.push_back(offsets.back() + l.size() + 1);
    }
    return offsets[line];
  };
  for (size_t i = 0; i < chapters.size(); ++i) {
    const BookChapter& ch = chapters[i];
    const std::string which = "chapter " + std::to_string(i + 1);
    size_t start = 0, lines = 0, bytes = 0;
    if (ch.shares) {
      const SharedLines& s = *ch.shares;
      if (s.chapter >= i || chapters[s.chapter].shares || s.first + s.count > chapters[s.chapter].lines.size())
        return {{}, which + " shares lines no chapter before it stores"};
      start = starts[s.chapter] + offset_of(s.chapter, s.first);
      bytes = offset_of(s.chapter, s.first + s.count) - offset_of(s.chapter, s.first);
      lines = s.count;
    } else {
      Bytes stored = chapter_text(ch);
      start = shared ? text_base + shared->starts[i] : out.size();
      if (!shared) out.insert(out.end(), stored.begin(), stored.end());
      lines = ch.lines.size();
      bytes = stored.size();
    }
    starts.push_back(start);
    if (lines == 0) return {{}, which + " has no lines"};
    if (lines > 0xFFFF) return {{}, which + " has too many lines"};
    scan_limit = std::max(scan_limit, bytes);
    if (out.size() > max_image_size) break;
    put_word(out, table + 4 * i, static_cast<uint16_t>(start - text_base));
    put_word(out, table + 4 * i + 2, static_cast<uint16_t>(lines));
  }
  if (out.size() > max_image_size)
    return {{}, "the book takes " + std::to_string(out.size()) + " bytes; an image holds at most " +
                    std::to_string(max_image_size)};
  BookImage image(std::move(out));
  image.set_word(Field::subject_list_offset, static_cast<uint16_t>(subjects));
  image.set_word(Field::text_base_offset, static_cast<uint16_t>(text_base));
  image.set_word(Field::chapter_count, static_cast<uint16_t>(chapters.size()));
  image.set_word(Field::scan_limit, static_cast<uint16_t>(scan_limit));
  image.set_word(Field::chapter_table_offset, static_cast<uint16_t>(table));
  auto bytes = image.bytes();
  return {Bytes(bytes.begin(), bytes.end()), {}};
}

namespace {

constexpr size_t paragraph = 16;

size_t paragraphs(size_t bytes) { return (bytes + paragraph - 1) / paragraph; }

// Where DOS puts the stack, and how much it gives the program beyond what it loads, in
// paragraphs from the program segment prefix's.
struct DosStart {
  uint16_t stack_segment;  // from the load module's first paragraph, as the header has it
  uint16_t stack_pointer;
  size_t memory_end;
};

DosStart dos_start(const Bytes& module, bool carries_reader) {
  const size_t loaded = paragraphs(dos_prefix_bytes + module.size());
  if (!carries_reader)  // the whole segment, for the stack, and a screen's copy behind it
    return {0xFFF0, 0xFFFE, std::max(loaded, paragraphs(dos_segment_bytes + dos_shown_screen_bytes))};
  const DosReaderLayout reader = dos_reader_layout();
  const size_t code_end = reader.code_distance + paragraphs(reader.code_bytes);
  return {static_cast<uint16_t>(code_end - dos_prefix_bytes / paragraph), static_cast<uint16_t>(reader.start_stack),
          std::max(loaded, code_end + paragraphs(reader.start_stack))};
}

}  // namespace

Bytes dos_executable(std::span<const uint8_t> image) {
  constexpr size_t header_size = 64;
  const bool carries_reader = carries_dos_reader(image);
  Bytes module(image.begin(), image.end());
  if (carries_reader) {
    module.resize(paragraphs(module.size()) * paragraph, 0);
    std::span<const uint8_t> payload = dos_reader_payload();
    module.insert(module.end(), payload.begin(), payload.end());
  }
  const DosStart start = dos_start(module, carries_reader);
  const size_t file_size = header_size + module.size();
  Bytes out;
  out.reserve(file_size);
  out.resize(header_size, 0);
  auto word = [&](size_t at, uint16_t value) { put_word(out, at, value); };
  out[0] = 'M';
  out[1] = 'Z';
  word(0x02, static_cast<uint16_t>(file_size % 512));
  word(0x04, static_cast<uint16_t>((file_size + 511) / 512));
  word(0x06, 0);                    // no relocations
  word(0x08, header_size / 16);     // header size in paragraphs
  word(0x0A, static_cast<uint16_t>(start.memory_end - paragraphs(dos_prefix_bytes + module.size())));
  word(0x0C, 0xFFFF);               // and wanted
  word(0x0E, start.stack_segment);
  word(0x10, start.stack_pointer);
  word(0x14, 0x0100);               // IP: image offset 0
  word(0x16, 0xFFF0);               // CS: the program segment prefix's segment
  word(0x18, header_size);          // where a relocation table would start
  out.insert(out.end(), module.begin(), module.end());
  return out;
}

}  // namespace quire
