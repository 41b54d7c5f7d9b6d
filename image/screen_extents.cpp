#include "image/screen_extents.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "screen/draw.h"
#include "screen/screen_memory.h"

namespace quire {

namespace {

// A rectangle of cells, in rows and columns that may lie off the screen on any side.
struct Extent {
  long row, column, rows, columns;
  bool on_screen() const {
    return row >= 0 && column >= 0 && row + rows <= screen_rows && column + columns <= screen_columns;
  }
};

long row_of(uint16_t pos) { return pos / row_bytes; }
long column_of(uint16_t pos) { return (pos % row_bytes) / 2; }

std::string describe(const Extent& e) {
  return "rows " + std::to_string(e.row) + " to " + std::to_string(e.row + e.rows - 1) + ", columns " +
         std::to_string(e.column) + " to " + std::to_string(e.column + e.columns - 1);
}

// An element placed by `position` and sized by `size`. Blame falls on the size when the
// element would not fit even at the screen's top-left corner, else on the position.
struct Placed {
  const char* what;
  Field position;
  Field size;
  Extent extent;
};

std::optional<std::string> off_screen(const ProgramImage& image, const Placed& p) {
  if (p.extent.on_screen()) return std::nullopt;
  bool size_alone = p.extent.rows > screen_rows || p.extent.columns > screen_columns;
  const FieldInfo& blamed = field_info(size_alone ? p.size : p.position);
  std::string value;
  if (blamed.is_position) {
    char buf[16];
    std::snprintf(buf, sizeof buf, " 0x%04X", image.word(blamed.id));
    value = buf;
  } else if (blamed.kind == FieldKind::word) {
    value = " " + std::to_string(image.word(blamed.id));
  }
  return std::string(blamed.name) + value + " puts " + p.what + " at " + describe(p.extent) +
         ", off the 80x25 screen";
}

// Printout dialog: its black surround, one row and two cells round the dialog box, is
// the outermost of everything drawn from the anchor; the PRINTING and PRINT ERROR boxes
// stand inside it.
constexpr long surround_rows_above = 4, surround_columns_left = 12, surround_rows = 8, surround_columns = 26;
// The quit box's first line: one row up and seven cells left of the anchor.
constexpr long quit_box_rows_above = 1, quit_box_columns_left = 7;
// Frame-relative places of the index's bar and entries and the chapter view's status.
constexpr long list_first_row = 2, bar_column = 4, entry_column = 3;
constexpr long chapter_label_cells = 10, line_label_cells = 6;
constexpr uint8_t no_line_indicator = 0x01, no_chapter_numbers = 0x02;

long digits(unsigned long n) {
  long d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

std::optional<std::string> check_quit_box(const ProgramImage& image) {
  if (image.byte(Field::confirm_quit) != 1) return std::nullopt;
  const uint16_t anchor = image.word(Field::dialog_anchor);
  const long row = row_of(anchor) - quit_box_rows_above;
  const long column = column_of(anchor) - quit_box_columns_left;
  // The panel's lines as the panel writer takes them: the first always, then each until
  // the empty string.
  Text panel = field_string(image, Field::quit_box);
  long widest = 0, lines = 0;
  for (;;) {
    ++lines;
    widest = std::max<long>(widest, markup_width(panel));
    Text rest = panel;
    for (uint8_t b = rest.take(); b != 0; b = rest.take())
      if (b == '#' && rest.take() == 0) break;
    panel = rest;
    if (panel.peek() == 0) break;
  }
  return off_screen(image, {"the quit box", Field::dialog_anchor, Field::quit_box, {row, column, lines, widest}});
}

std::optional<std::string> check_printout_dialog(const ProgramImage& image) {
  if (image.byte(Field::print_enabled) != 1) return std::nullopt;
  const uint16_t anchor = image.word(Field::dialog_anchor);
  return off_screen(image, {"the printout dialog", Field::dialog_anchor, Field::dialog_anchor,
                            {row_of(anchor) - surround_rows_above, column_of(anchor) - surround_columns_left,
                             surround_rows, surround_columns}});
}

std::optional<std::string> check_help_line(const ProgramImage& image, Field help, Field pos) {
  const uint16_t at = image.word(pos);
  // The writer stops after 80 cells, so a longer line is cut, not wrapped.
  long width = std::min<long>(markup_width(field_string(image, help)), default_markup_limit);
  std::string what = std::string("the help line ") + std::string(field_info(help).name);
  return off_screen(image, {what.c_str(), pos, help, {row_of(at), column_of(at), 1, width}});
}

// The widest status the chapter view can write leftwards from the frame's last inner
// cell of the top border: a blank, the number and the label for each indicator shown.
long widest_status(const ProgramImage& image) {
  const uint8_t flags = image.byte(Field::display_flags);
  const unsigned page = image.word(Field::page_lines);
  long cells = 0;
  if (!(flags & no_line_indicator)) {
    unsigned longest = 0;
    for (unsigned i = 0; i < image.word(Field::chapter_count); ++i)
      longest = std::max<unsigned>(longest, image.find_chapter(i).lines);
    if (longest > page) cells += 1 + digits(longest - page + 1) + line_label_cells;
  }
  if (!(flags & no_chapter_numbers)) cells += 1 + digits(image.word(Field::chapter_count)) + chapter_label_cells;
  return cells;
}

std::optional<std::string> check_frames(const ProgramImage& image) {
  const uint16_t origin = image.word(Field::screen_origin);
  const long row = row_of(origin), column = column_of(origin);
  const long width = image.word(Field::text_width), frame_rows = image.word(Field::frame_rows);
  const long page = image.word(Field::page_lines);
  const long status = widest_status(image);
  const Placed placed[] = {
      {"the frame's rows", Field::screen_origin, Field::frame_rows, {row, column, frame_rows + 3, 1}},
      {"the frame's columns", Field::screen_origin, Field::text_width, {row, column, 1, width + 2}},
      {"the index bar's rows", Field::screen_origin, Field::page_lines,
       {row + list_first_row, column + bar_column, page, 1}},
      {"the index bar's width", Field::screen_origin, Field::bar_width,
       {row + list_first_row, column + bar_column, 1, image.word(Field::bar_width)}},
      {"the index entries", Field::screen_origin, Field::entry_width,
       {row + list_first_row, column + entry_column, 1, image.word(Field::entry_width)}},
      {"the chapter status", Field::screen_origin, Field::text_width,
       {row, column + width - (status - 1), 1, status}},
  };
  for (const Placed& p : placed)
    if (p.extent.columns > 0)
      if (auto error = off_screen(image, p)) return error;
  return std::nullopt;
}

}  // namespace

std::string check_screen_extents(const ProgramImage& image) {
  if (image.word(Field::text_width) == 0) return "text_width is 0: no line can be drawn in it";
  if (auto error = check_frames(image)) return *error;
  for (auto [help, pos] : {std::pair{Field::index_help, Field::index_help_pos},
                           std::pair{Field::chapter_help_long, Field::chapter_help_long_pos},
                           std::pair{Field::chapter_help_short, Field::chapter_help_short_pos}})
    if (auto error = check_help_line(image, help, pos)) return *error;
  if (auto error = check_printout_dialog(image)) return *error;
  if (auto error = check_quit_box(image)) return *error;
  return {};
}

}  // namespace quire
