#include "bind/images/image_head.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bind/bytes.h"
#include "image/config_fields.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/draw.h"

namespace quire {

namespace {

using namespace std::string_literals;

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

// A field's default: a number for a byte or a word field, the stored bytes (code page 437,
// as the image keeps them) for the rest.
struct FieldDefault {
  Field field;
  uint16_t number = 0;
  std::string stored = {};
};

std::span<const uint8_t> as_bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

FieldDefault number(Field field, uint16_t value) { return {field, value}; }
FieldDefault stored(Field field, std::string bytes) { return {field, 0, std::move(bytes)}; }

// Every field quire gives a value of its own; the rest stay 0.
std::vector<FieldDefault> field_defaults() {
  const std::string rule(13, '\xC4');
  return {
      stored(Field::banner, "quire electronic book, " QUIRE_VERSION_TEXT),
      number(Field::banner_end, 0x1B),
      number(Field::dialog_anchor, cell_offset(13, 39)),
      number(Field::print_enabled, 1),
      number(Field::confirm_quit, 0),
      stored(Field::colours, "\x1E\x17\x1E\x17\x30\x4F\x1E\x1F\x70\x74"),
      stored(Field::mono_colours, "\x07\x07\x07\x07\x70\x0F\x0F\x0F\x70\x70"),
      number(Field::video_segment, colour_video_segment),
      number(Field::display_flags, 0x03),
      number(Field::page_lines, 22),
      number(Field::frame_rows, 22),
      number(Field::screen_cells, 2000),
      number(Field::bar_width, 72),
      number(Field::entry_width, 68),
      number(Field::text_width, 78),
      number(Field::reserved_006A, 0x4220),
      number(Field::selection_row, 1),
      number(Field::redraw_level, redraw::all),
      number(Field::in_chapter_view, 1),
      number(Field::reserved_0074, 1),
      number(Field::chapter_lines, 20),
      stored(Field::index_help, " #1\x18 \x19 PgUp PgDn Home End#0-scroll#1 Ret#0-select#1 Esc#0-quit "),
      stored(Field::chapter_help_long,
             " #1\x1B#0 prev. chapter next #1\x1A, \x18 \x19 PgUp PgDn Home End#0-scroll#1 RET#0-index #1Esc "),
      stored(Field::chapter_help_short, " #1\x1B#0 prev. chapter next #1\x1A  RET#0-index #1Esc#0-quit "),
      number(Field::up_mark_left, cell_offset(1, 0)),
      number(Field::up_mark_right, cell_offset(1, 79)),
      number(Field::down_mark_left, cell_offset(23, 0)),
      number(Field::down_mark_right, cell_offset(23, 79)),
      stored(Field::frame_chars, "\xDA\xC4\xBF\xB3\x20\xB3\xC0\xC4\xD9"),
      stored(Field::chapter_label, "\xC4 Chapter "),
      stored(Field::line_label, " Line "),
      stored(Field::numbered_header, " Chapter Subject "),
      stored(Field::plain_header, " Subject: "),
      number(Field::reserved_02B0, 22),
      // Three rows, each ended by a NUL, and a NUL after the last.
      stored(Field::quit_box, "\xDA" + rule + "\xBF\0"s + "\xB3 #FQuit (Y/N)?#9 \xB3\0"s + "\xC0" + rule + "\xD9\0\0"s),
      number(Field::print_all, 0),
      number(Field::form_feeds, 1),
      number(Field::printer_port, 0),
      number(Field::left_margin, 1),
      number(Field::retries_left, 3),
      number(Field::screen_origin, 0),
  };
}

void put(ProgramImage& head, const FieldDefault& value) {
  switch (field_info(value.field).kind) {
    case FieldKind::byte:
      head.set_byte(value.field, static_cast<uint8_t>(value.number));
      break;
    case FieldKind::word:
      head.set_word(value.field, value.number);
      break;
    case FieldKind::bytes:
    case FieldKind::text:
      head.set_field_bytes(value.field, as_bytes(value.stored));
      break;
  }
}

// Column (79 - visible length) / 2 on `row`, as every centred text is placed.
uint16_t centred(const ProgramImage& head, Field text_field, int row) {
  unsigned width = markup_width(field_string(head, text_field));
  unsigned column = width >= 79 ? 0 : (79 - width) / 2;
  return cell_offset(row, static_cast<int>(column));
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
  for (const FieldDefault& value : field_defaults()) put(head, value);
  set_title(head, as_bytes(" quire "));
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

}  // namespace quire
