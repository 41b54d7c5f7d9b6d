// The configuration block: every field of a book image's settings and state, at its
// offset and width. This table is the one place that knows the layout; the reader, the
// loader, the image writer and quire-bind all go through it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quire {

// How the reader treats a field: settings are read only, state starts at its stored
// value and changes at run time, run-time fields are written before they are read,
// reserved fields are never read.
enum class FieldUse : uint8_t { setting, state, run_time, reserved };

// What a field holds, so tools can show and parse it.
enum class FieldKind : uint8_t { byte, word, bytes, text };

enum class Field : uint8_t {
  banner,
  banner_end,
  reserved_0029,
  subject_list_offset,
  text_base_offset,
  reserved_0031,
  chapter_count,
  code_page,
  chapter_text,
  save_segment,
  scan_limit,
  dialog_anchor,
  print_enabled,
  confirm_quit,
  chapter_table_offset,
  colours,
  mono_colours,
  display_page,
  video_segment,
  saved_cursor_pos,
  saved_cursor_shape,
  display_flags,
  page_lines,
  frame_rows,
  screen_cells,
  bar_width,
  entry_width,
  text_width,
  reserved_006A,
  selection_row,
  redraw_level,
  in_chapter_view,
  chapter_top,
  index_top,
  reserved_0074,
  chapter_lines,
  title,
  title_pos,
  index_help,
  index_help_pos,
  chapter_help_long,
  chapter_help_long_pos,
  chapter_help_short,
  chapter_help_short_pos,
  up_mark_left,
  up_mark_right,
  down_mark_left,
  down_mark_right,
  more_below,
  frame_chars,
  chapter_label,
  line_label,
  numbered_header,
  plain_header,
  reserved_02B0,
  quit_box,
  print_all,
  form_feeds,
  printer_port,
  left_margin,
  print_aborted,
  retries_left,
  screen_origin,
};

// The DOS reader never looks a field up by name, and its code and constants share room
// with the book: its build leaves the names out (QUIRE_NO_FIELD_NAMES). Everything else
// has them, for quire-bind's sources and info and the tests.
#ifdef QUIRE_NO_FIELD_NAMES
#define QUIRE_FIELD_NAME(name)
#else
#define QUIRE_FIELD_NAME(name) name,
#endif

struct FieldInfo {
  Field id;
#ifndef QUIRE_NO_FIELD_NAMES
  std::string_view name;
#endif
  uint16_t offset;
  uint16_t width;
  FieldKind kind;
  FieldUse use;
  bool is_position;  // holds a ScreenOffset, which must be even and on the screen
};

// An array deduced from its initialiser would lose its const in GCC 12 and lie among
// the writable data, which the DOS reader cannot have: the element type is named.
// clang-format off
inline constexpr auto config_fields = std::to_array<FieldInfo>({
  FieldInfo{Field::banner,                 QUIRE_FIELD_NAME("banner")                 0x0003, 37,  FieldKind::text,  FieldUse::reserved, false},
  FieldInfo{Field::banner_end,             QUIRE_FIELD_NAME("banner_end")             0x0028, 1,   FieldKind::byte,  FieldUse::reserved, false},
  FieldInfo{Field::reserved_0029,          QUIRE_FIELD_NAME("reserved_0029")          0x0029, 4,   FieldKind::bytes, FieldUse::reserved, false},
  FieldInfo{Field::subject_list_offset,    QUIRE_FIELD_NAME("subject_list_offset")    0x002D, 2,   FieldKind::word,  FieldUse::setting,  false},
  FieldInfo{Field::text_base_offset,       QUIRE_FIELD_NAME("text_base_offset")       0x002F, 2,   FieldKind::word,  FieldUse::setting,  false},
  FieldInfo{Field::reserved_0031,          QUIRE_FIELD_NAME("reserved_0031")          0x0031, 2,   FieldKind::word,  FieldUse::reserved, false},
  FieldInfo{Field::chapter_count,          QUIRE_FIELD_NAME("chapter_count")          0x0033, 2,   FieldKind::word,  FieldUse::setting,  false},
  FieldInfo{Field::code_page,              QUIRE_FIELD_NAME("code_page")              0x0035, 1,   FieldKind::byte,  FieldUse::setting,  false},
  FieldInfo{Field::chapter_text,           QUIRE_FIELD_NAME("chapter_text")           0x0036, 2,   FieldKind::word,  FieldUse::run_time, false},
  FieldInfo{Field::save_segment,           QUIRE_FIELD_NAME("save_segment")           0x0038, 2,   FieldKind::word,  FieldUse::run_time, false},
  FieldInfo{Field::scan_limit,             QUIRE_FIELD_NAME("scan_limit")             0x003A, 2,   FieldKind::word,  FieldUse::setting,  false},
  FieldInfo{Field::dialog_anchor,          QUIRE_FIELD_NAME("dialog_anchor")          0x003C, 2,   FieldKind::word,  FieldUse::setting,  true},
  FieldInfo{Field::print_enabled,          QUIRE_FIELD_NAME("print_enabled")          0x003E, 1,   FieldKind::byte,  FieldUse::setting,  false},
  FieldInfo{Field::confirm_quit,           QUIRE_FIELD_NAME("confirm_quit")           0x003F, 1,   FieldKind::byte,  FieldUse::setting,  false},
  FieldInfo{Field::chapter_table_offset,   QUIRE_FIELD_NAME("chapter_table_offset")   0x0040, 2,   FieldKind::word,  FieldUse::setting,  false},
  FieldInfo{Field::colours,                QUIRE_FIELD_NAME("colours")                0x0042, 10,  FieldKind::bytes, FieldUse::setting,  false},
  FieldInfo{Field::mono_colours,           QUIRE_FIELD_NAME("mono_colours")           0x004C, 10,  FieldKind::bytes, FieldUse::setting,  false},
  FieldInfo{Field::display_page,           QUIRE_FIELD_NAME("display_page")           0x0056, 1,   FieldKind::byte,  FieldUse::run_time, false},
  FieldInfo{Field::video_segment,          QUIRE_FIELD_NAME("video_segment")          0x0057, 2,   FieldKind::word,  FieldUse::run_time, false},
  FieldInfo{Field::saved_cursor_pos,       QUIRE_FIELD_NAME("saved_cursor_pos")       0x0059, 2,   FieldKind::word,  FieldUse::run_time, false},
  FieldInfo{Field::saved_cursor_shape,     QUIRE_FIELD_NAME("saved_cursor_shape")     0x005B, 2,   FieldKind::word,  FieldUse::run_time, false},
  FieldInfo{Field::display_flags,          QUIRE_FIELD_NAME("display_flags")          0x005D, 1,   FieldKind::byte,  FieldUse::setting,  false},
  FieldInfo{Field::page_lines,             QUIRE_FIELD_NAME("page_lines")             0x005E, 2,   FieldKind::word,  FieldUse::setting,  false},
  FieldInfo{Field::frame_rows,             QUIRE_FIELD_NAME("frame_rows")             0x0060, 2,   FieldKind::word,  FieldUse::setting,  false},
  FieldInfo{Field::screen_cells,           QUIRE_FIELD_NAME("screen_cells")           0x0062, 2,   FieldKind::word,  FieldUse::setting,  false},
  FieldInfo{Field::bar_width,              QUIRE_FIELD_NAME("bar_width")              0x0064, 2,   FieldKind::word,  FieldUse::setting,  false},
  FieldInfo{Field::entry_width,            QUIRE_FIELD_NAME("entry_width")            0x0066, 2,   FieldKind::word,  FieldUse::setting,  false},
  FieldInfo{Field::text_width,             QUIRE_FIELD_NAME("text_width")             0x0068, 2,   FieldKind::word,  FieldUse::setting,  false},
  FieldInfo{Field::reserved_006A,          QUIRE_FIELD_NAME("reserved_006A")          0x006A, 2,   FieldKind::word,  FieldUse::reserved, false},
  FieldInfo{Field::selection_row,          QUIRE_FIELD_NAME("selection_row")          0x006C, 2,   FieldKind::word,  FieldUse::state,    false},
  FieldInfo{Field::redraw_level,           QUIRE_FIELD_NAME("redraw_level")           0x006E, 1,   FieldKind::byte,  FieldUse::run_time, false},
  FieldInfo{Field::in_chapter_view,        QUIRE_FIELD_NAME("in_chapter_view")        0x006F, 1,   FieldKind::byte,  FieldUse::state,    false},
  FieldInfo{Field::chapter_top,            QUIRE_FIELD_NAME("chapter_top")            0x0070, 2,   FieldKind::word,  FieldUse::run_time, false},
  FieldInfo{Field::index_top,              QUIRE_FIELD_NAME("index_top")              0x0072, 2,   FieldKind::word,  FieldUse::state,    false},
  FieldInfo{Field::reserved_0074,          QUIRE_FIELD_NAME("reserved_0074")          0x0074, 2,   FieldKind::word,  FieldUse::reserved, false},
  FieldInfo{Field::chapter_lines,          QUIRE_FIELD_NAME("chapter_lines")          0x0076, 2,   FieldKind::word,  FieldUse::run_time, false},
  FieldInfo{Field::title,                  QUIRE_FIELD_NAME("title")                  0x0078, 98,  FieldKind::text,  FieldUse::setting,  false},
  FieldInfo{Field::title_pos,              QUIRE_FIELD_NAME("title_pos")              0x00DA, 2,   FieldKind::word,  FieldUse::setting,  true},
  FieldInfo{Field::index_help,             QUIRE_FIELD_NAME("index_help")             0x00DC, 128, FieldKind::text,  FieldUse::setting,  false},
  FieldInfo{Field::index_help_pos,         QUIRE_FIELD_NAME("index_help_pos")         0x015C, 2,   FieldKind::word,  FieldUse::setting,  true},
  FieldInfo{Field::chapter_help_long,      QUIRE_FIELD_NAME("chapter_help_long")      0x015E, 148, FieldKind::text,  FieldUse::setting,  false},
  FieldInfo{Field::chapter_help_long_pos,  QUIRE_FIELD_NAME("chapter_help_long_pos")  0x01F2, 2,   FieldKind::word,  FieldUse::setting,  true},
  FieldInfo{Field::chapter_help_short,     QUIRE_FIELD_NAME("chapter_help_short")     0x01F4, 121, FieldKind::text,  FieldUse::setting,  false},
  FieldInfo{Field::chapter_help_short_pos, QUIRE_FIELD_NAME("chapter_help_short_pos") 0x026D, 2,   FieldKind::word,  FieldUse::setting,  true},
  FieldInfo{Field::up_mark_left,           QUIRE_FIELD_NAME("up_mark_left")           0x026F, 2,   FieldKind::word,  FieldUse::setting,  true},
  FieldInfo{Field::up_mark_right,          QUIRE_FIELD_NAME("up_mark_right")          0x0271, 2,   FieldKind::word,  FieldUse::setting,  true},
  FieldInfo{Field::down_mark_left,         QUIRE_FIELD_NAME("down_mark_left")         0x0273, 2,   FieldKind::word,  FieldUse::setting,  true},
  FieldInfo{Field::down_mark_right,        QUIRE_FIELD_NAME("down_mark_right")        0x0275, 2,   FieldKind::word,  FieldUse::setting,  true},
  FieldInfo{Field::more_below,             QUIRE_FIELD_NAME("more_below")             0x0277, 1,   FieldKind::byte,  FieldUse::run_time, false},
  FieldInfo{Field::frame_chars,            QUIRE_FIELD_NAME("frame_chars")            0x0278, 9,   FieldKind::bytes, FieldUse::setting,  false},
  FieldInfo{Field::chapter_label,          QUIRE_FIELD_NAME("chapter_label")          0x0281, 11,  FieldKind::text,  FieldUse::setting,  false},
  FieldInfo{Field::line_label,             QUIRE_FIELD_NAME("line_label")             0x028C, 7,   FieldKind::text,  FieldUse::setting,  false},
  FieldInfo{Field::numbered_header,        QUIRE_FIELD_NAME("numbered_header")        0x0293, 18,  FieldKind::text,  FieldUse::setting,  false},
  FieldInfo{Field::plain_header,           QUIRE_FIELD_NAME("plain_header")           0x02A5, 11,  FieldKind::text,  FieldUse::setting,  false},
  FieldInfo{Field::reserved_02B0,          QUIRE_FIELD_NAME("reserved_02B0")          0x02B0, 2,   FieldKind::word,  FieldUse::reserved, false},
  FieldInfo{Field::quit_box,               QUIRE_FIELD_NAME("quit_box")               0x02B2, 53,  FieldKind::bytes, FieldUse::setting,  false},
  FieldInfo{Field::print_all,              QUIRE_FIELD_NAME("print_all")              0x02E7, 1,   FieldKind::byte,  FieldUse::state,    false},
  FieldInfo{Field::form_feeds,             QUIRE_FIELD_NAME("form_feeds")             0x02E8, 1,   FieldKind::byte,  FieldUse::state,    false},
  FieldInfo{Field::printer_port,           QUIRE_FIELD_NAME("printer_port")           0x02E9, 2,   FieldKind::word,  FieldUse::state,    false},
  FieldInfo{Field::left_margin,            QUIRE_FIELD_NAME("left_margin")            0x02EB, 2,   FieldKind::word,  FieldUse::state,    false},
  FieldInfo{Field::print_aborted,          QUIRE_FIELD_NAME("print_aborted")          0x02ED, 1,   FieldKind::byte,  FieldUse::run_time, false},
  FieldInfo{Field::retries_left,           QUIRE_FIELD_NAME("retries_left")           0x02EE, 1,   FieldKind::byte,  FieldUse::run_time, false},
  FieldInfo{Field::screen_origin,          QUIRE_FIELD_NAME("screen_origin")          0x02EF, 2,   FieldKind::word,  FieldUse::setting,  true},
});
// clang-format on

inline constexpr uint16_t config_block_start = 0x0003;
inline constexpr uint16_t config_block_end = 0x02F1;  // first byte after the block

constexpr const FieldInfo& field_info(Field f) { return config_fields[static_cast<size_t>(f)]; }

// The table is laid end to end: each field starts where the one before it ends, and
// the entries stand in the order of the enum.
constexpr bool table_is_contiguous() {
  uint16_t next = config_block_start;
  for (size_t i = 0; i < config_fields.size(); ++i) {
    if (static_cast<size_t>(config_fields[i].id) != i) return false;
    if (config_fields[i].offset != next) return false;
    if (config_fields[i].kind == FieldKind::word && config_fields[i].width != 2) return false;
    if (config_fields[i].kind == FieldKind::byte && config_fields[i].width != 1) return false;
    next = static_cast<uint16_t>(next + config_fields[i].width);
  }
  return next == config_block_end;
}
static_assert(table_is_contiguous(), "configuration block table has a gap or overlap");

#ifndef QUIRE_NO_FIELD_NAMES
std::optional<Field> find_field(std::string_view name);
#endif

// The values of redraw_level: how much a view redraws on its next pass. Everything (on
// entry, after a dialog or a declined quit), the index's frame and list, or the
// chapter's text; 0 after every key.
namespace redraw {
inline constexpr uint8_t all = 5;
inline constexpr uint8_t list = 4;
inline constexpr uint8_t text = 2;
inline constexpr uint8_t none = 0;
}  // namespace redraw

// The bits of display_flags: what the views leave out.
namespace display {
inline constexpr uint8_t no_line_indicator = 0x01;  // the chapter view's "Line n"
inline constexpr uint8_t no_chapter_numbers = 0x02; // the index's numbers and "Chapter n"
}  // namespace display

}  // namespace quire
