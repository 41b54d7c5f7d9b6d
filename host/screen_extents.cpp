#include "host/screen_extents.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "screen/draw.h"
#include "screen/screen_memory.h"
#include "screen/stored_text.h"
#include "views/chapter_view.h"

namespace quire {

namespace {

// One axis of a rectangle of cells: where it starts, how many it spans, and how far its
// position field moved it from where it would stand with that field at its most
// favourable (the first row or column).
struct Span {
  long first, count, moved;
  bool fits(long screen) const { return first >= 0 && first + count <= screen; }
  bool fits_unmoved(long screen) const { return Span{first - moved, count, 0}.fits(screen); }
};

// An element the book places: its rows and columns, the field that positions it and the
// fields that size it on each axis. An element off the screen blames its size when it
// would not fit even unmoved, else its position.
struct Placed {
  const char* what;
  Span rows, columns;
  Field position, row_size, column_size;
};

std::string field_value(const ProgramImage& image, const FieldInfo& f) {
  if (f.is_position) {
    char buf[16];
    std::snprintf(buf, sizeof buf, " 0x%04X", image.word(f.id));
    return buf;
  }
  return f.kind == FieldKind::word ? " " + std::to_string(image.word(f.id)) : "";
}

std::string range(long first, long count) {
  return std::to_string(first) + " to " + std::to_string(first + count - 1);
}

std::optional<std::string> off_screen(const ProgramImage& image, const Placed& p) {
  if (p.rows.count <= 0 || p.columns.count <= 0) return std::nullopt;
  Field blamed;
  if (!p.rows.fits(screen_rows))
    blamed = p.rows.fits_unmoved(screen_rows) ? p.position : p.row_size;
  else if (!p.columns.fits(screen_columns))
    blamed = p.columns.fits_unmoved(screen_columns) ? p.position : p.column_size;
  else
    return std::nullopt;
  const FieldInfo& f = field_info(blamed);
  return std::string(f.name) + field_value(image, f) + " puts " + p.what + " at rows " +
         range(p.rows.first, p.rows.count) + ", columns " + range(p.columns.first, p.columns.count) +
         ", off the 80x25 screen";
}

long row_of(uint16_t pos) { return pos / row_bytes; }
long column_of(uint16_t pos) { return (pos % row_bytes) / 2; }

// Printout dialog: its black surround, one row and two cells round the dialog box, is
// the outermost of everything drawn from the anchor; the PRINTING and PRINT ERROR boxes
// stand inside it, so its check covers them.
constexpr long surround_rows_above = 4, surround_columns_left = 12, surround_rows = 8, surround_columns = 26;
// The quit box's first line: one row up and seven cells left of the anchor.
constexpr long quit_box_rows_above = 1, quit_box_columns_left = 7;
// Frame-relative places of the index's bar and entries.
constexpr long list_first_row = 2, bar_column = 4, entry_column = 3;

long digits(unsigned long n) {
  long d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

struct PanelSize {
  long lines = 0, widest = 0;
};

// The quit box's lines as the panel writer takes them: the first always, then each
// until the empty string.
PanelSize quit_box_size(const ProgramImage& image) {
  Text panel = field_string(image, Field::quit_box);
  PanelSize size;
  for (;;) {
    ++size.lines;
    const StoredExtent line = measure_stored(panel, Encoding::markup_string);
    size.widest = std::max<long>(size.widest, line.cells);
    panel.at += line.length;
    if (panel.peek() == 0) return size;
  }
}

std::optional<std::string> check_quit_box(const ProgramImage& image) {
  if (image.byte(Field::confirm_quit) != 1) return std::nullopt;
  const uint16_t anchor = image.word(Field::dialog_anchor);
  const PanelSize size = quit_box_size(image);
  const long row = row_of(anchor) - quit_box_rows_above, column = column_of(anchor) - quit_box_columns_left;
  return off_screen(image, {"the quit box", {row, size.lines, row}, {column, size.widest, column},
                            Field::dialog_anchor, Field::quit_box, Field::quit_box});
}

std::optional<std::string> check_printout_dialog(const ProgramImage& image) {
  if (image.byte(Field::print_enabled) != 1) return std::nullopt;
  const uint16_t anchor = image.word(Field::dialog_anchor);
  const long row = row_of(anchor) - surround_rows_above, column = column_of(anchor) - surround_columns_left;
  return off_screen(image, {"the printout dialog", {row, surround_rows, row}, {column, surround_columns, column},
                            Field::dialog_anchor, Field::dialog_anchor, Field::dialog_anchor});
}

std::optional<std::string> check_help_line(const ProgramImage& image, Field help, Field pos) {
  const uint16_t at = image.word(pos);
  // The writer stops after 80 cells, so a longer line is cut, not wrapped.
  const long width = std::min<long>(markup_width(field_string(image, help)), default_markup_limit);
  const std::string what = "the help line " + std::string(field_info(help).name);
  return off_screen(image, {what.c_str(), {row_of(at), 1, row_of(at)}, {column_of(at), width, column_of(at)},
                            pos, help, help});
}

// The widest status the chapter view writes leftwards from the top border's last inner
// cell: a blank, the number and the label of each indicator shown.
long widest_status(const ProgramImage& image) {
  const uint8_t flags = image.byte(Field::display_flags);
  const unsigned page = image.word(Field::page_lines);
  long cells = 0;
  if (!(flags & display::no_line_indicator)) {
    unsigned longest = 0;
    for (unsigned i = 0; i < image.word(Field::chapter_count); ++i)
      longest = std::max<unsigned>(longest, image.find_chapter(i).lines);
    if (longest > page) cells += 1 + digits(longest - page + 1) + line_label_cells;
  }
  if (!(flags & display::no_chapter_numbers)) cells += 1 + digits(image.word(Field::chapter_count)) + chapter_label_cells;
  return cells;
}

std::optional<std::string> check_frames(const ProgramImage& image) {
  const uint16_t origin = image.word(Field::screen_origin);
  const long row = row_of(origin), column = column_of(origin);
  const long width = image.word(Field::text_width), page = image.word(Field::page_lines);
  const long entries = std::min<long>(page, image.word(Field::chapter_count));
  const long status = widest_status(image);
  const Placed placed[] = {
      {"the frame", {row, image.word(Field::frame_rows) + 3, row}, {column, width + 2, column},
       Field::screen_origin, Field::frame_rows, Field::text_width},
      {"the index bar", {row + list_first_row, page, row}, {column + bar_column, image.word(Field::bar_width), column},
       Field::screen_origin, Field::page_lines, Field::bar_width},
      {"the index entries", {row + list_first_row, entries, row},
       {column + entry_column, image.word(Field::entry_width), column},
       Field::screen_origin, Field::page_lines, Field::entry_width},
      // The status ends in the frame's top border, so only a narrow frame pushes it off.
      {"the chapter status", {row, 1, row}, {column + width - (status - 1), status, 0},
       Field::text_width, Field::text_width, Field::text_width},
  };
  for (const Placed& p : placed)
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
