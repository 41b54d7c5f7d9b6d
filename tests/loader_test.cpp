// Loading book files: bare images and DOS executables, and every malformed book refused
// with its own message.
#include <gtest/gtest.h>

#include <functional>

#include "bind/images/dos_executable.h"
#include "host/book_loader.h"
#include "print/printout_dialog.h"
#include "support/test_book.h"
#include "views/quit_prompt.h"

namespace quire {
namespace {

using testing::make_book;

// Builds a three-chapter book and returns a plain copy of its bytes, so a test can resize,
// overwrite or replace them before loading. `lines_of` receives the chapter's index from 0 and
// gives its number of lines.
Bytes good_image_of(const std::function<unsigned(unsigned)>& lines_of) {
  BookImage image = make_book(3, lines_of);
  return Bytes(image.bytes().begin(), image.bytes().end());
}

// The chapters have 2, 3 and 4 lines. The cases below lean on these figures: an `index_top` of 3
// is already past the last chapter, and three index entries fill rows 2 to 4.
Bytes good_image() { return good_image_of([](unsigned c) { return c + 2; }); }

// Stores the low byte first, so 0x0FA0 becomes A0 0F. There is no bounds check: `at + 1` must lie
// inside `b`. It takes a raw offset because the cases also patch chapter table entries and MZ
// header words, which have no `Field`.
void set_word(Bytes& b, size_t at, uint16_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8;
}
// Writes two bytes at the field's offset. A field one byte wide needs `set_byte_field`, or the
// byte after it is overwritten too.
void set_field(Bytes& b, Field f, uint16_t v) { set_word(b, field_info(f).offset, v); }
void set_byte_field(Bytes& b, Field f, uint8_t v) { b[field_info(f).offset] = v; }
// The quit box alone, without the printout dialog round the same anchor.
void quit_box_only(Bytes& b) {
  // With its usual panel the quit box lies wholly inside the dialog's rectangle, so with printing
  // enabled an anchor that pushes the box off the screen would push the dialog off as well.
  set_byte_field(b, Field::print_enabled, 0);
  set_byte_field(b, Field::confirm_quit, 1);
}
// Copies the panel byte for byte, NULs included, and leaves whatever followed it in place. The
// caller supplies the line endings and keeps the panel short enough to stay inside the image.
void set_quit_box(Bytes& b, const std::string& panel) {
  std::copy(panel.begin(), panel.end(), b.begin() + field_info(Field::quit_box).offset);
}
// A program that carries `image`: `before` bytes of program, the image, then the trailer
// with `length` as the image's length.
Bytes carried(const Bytes& image, size_t before, uint32_t length) {
  // `before` may be 0, in which case the image starts at the first byte. The result is a separate
  // vector, so callers can write `b = carried(b, ...)`.
  Bytes program(before, 0x90);
  program.insert(program.end(), image.begin(), image.end());
  program.insert(program.end(), carried_book_magic.begin(), carried_book_magic.end());
  // Four bytes, lowest first: 300 is stored as 2C 01 00 00. `length` is not checked against
  // `image`, which lets a case claim more bytes than are there.
  for (int k = 0; k < 4; ++k) program.push_back(static_cast<uint8_t>(length >> (8 * k)));
  return program;
}
// A book whose second chapter has 10 lines, with its chapter status (numbers and line
// indicator) at the top of a frame `width` wide, on pages of `page` lines.
Bytes ten_line_chapter(uint16_t page, uint16_t width) {
  // Index 1 is the second chapter, so the chapters have 2, 10 and 2 lines, and the longest decides
  // how many digits the line indicator needs.
  Bytes b = good_image_of([](unsigned c) { return c == 1 ? 10u : 2u; });
  set_byte_field(b, Field::display_flags, 0);
  set_field(b, Field::page_lines, page);
  set_field(b, Field::text_width, width);
  return b;
}
// The inverse of `set_word` at a field's offset. The cases use it to find the chapter table
// wherever the book builder placed it.
uint16_t get_field(const Bytes& b, Field f) {
  size_t at = field_info(f).offset;
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(Loader, AcceptsAGoodImageAndItsExecutable) {
  Bytes image = good_image();
  LoadedBook bare = load_book_bytes(image);
  EXPECT_EQ(bare.error, "");
  EXPECT_EQ(bare.image.size(), image.size());

  Bytes exe = dos_executable(image);
  EXPECT_EQ(exe.size(), 64 + image.size());
  LoadedBook from_exe = load_book_bytes(exe);
  EXPECT_EQ(from_exe.error, "");
  // The sizes must match before the comparison below, because `std::equal` is given no end for the
  // second range and would read past a shorter one.
  ASSERT_EQ(from_exe.image.size(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), from_exe.image.bytes().begin()));
}

// One way to break a good book. `spoil` edits the bytes in place or replaces them altogether;
// `message` needs to be only a part of the error, so it can pin down just the numbers that matter.
struct Malformed {
  const char* name;
  std::function<void(Bytes&)> spoil;
  const char* message;  // a piece of the one line the loader gives
};

TEST(Loader, RefusesEachMalformedBookWithItsOwnMessage) {
  // Chapter table entries take four bytes, the start and then the line count. From the table's
  // offset, +2 is therefore chapter 1's lines, +4 chapter 2's start and +10 chapter 3's lines. A
  // table 6 bytes before the end has room for one and a half entries where three need 12 bytes.
  const Malformed cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "too short"},
      {"cut in the block", [](Bytes& b) { b.resize(0x100); }, "too short"},
      {"over 64 KiB", [](Bytes& b) { b.resize(0x10000, 0); }, "at most"},
      {"no chapters", [](Bytes& b) { set_field(b, Field::chapter_count, 0); }, "no chapters"},
      {"page_lines 0", [](Bytes& b) { set_field(b, Field::page_lines, 0); }, "page_lines is 0"},
      {"table offset outside", [](Bytes& b) { set_field(b, Field::chapter_table_offset, 0xF000); },
       "chapter table offset"},
      {"subject offset outside", [](Bytes& b) { set_field(b, Field::subject_list_offset, 0xF000); },
       "subject list offset"},
      {"text offset outside", [](Bytes& b) { set_field(b, Field::text_base_offset, 0xF000); },
       "chapter text offset"},
      {"table inside the block", [](Bytes& b) { set_field(b, Field::chapter_table_offset, 0x10); },
       "chapter table offset"},
      {"table past the end",
       [](Bytes& b) { set_field(b, Field::chapter_table_offset, static_cast<uint16_t>(b.size() - 6)); },
       "chapter table runs past"},
      {"chapter of no lines",
       [](Bytes& b) { set_word(b, get_field(b, Field::chapter_table_offset) + 2, 0); },
       "chapter 1 has no lines"},
      {"chapter text past the end",
       [](Bytes& b) { set_word(b, get_field(b, Field::chapter_table_offset) + 10, 900); },
       "chapter 3 runs past"},
      {"chapter start past the end",
       [](Bytes& b) { set_word(b, get_field(b, Field::chapter_table_offset) + 4, 0xEFFF); },
       "chapter 2 runs past"},
      {"missing NULs in subjects",
       [](Bytes& b) { set_field(b, Field::subject_list_offset, static_cast<uint16_t>(b.size() - 1)); },
       "subject list holds"},
      {"odd position", [](Bytes& b) { set_field(b, Field::title_pos, 0x0033); }, "title_pos 0x0033 is odd"},
      {"position off the screen", [](Bytes& b) { set_field(b, Field::dialog_anchor, 4000); },
       "dialog_anchor 0x0FA0 lies off the screen"},
      {"odd origin", [](Bytes& b) { set_field(b, Field::screen_origin, 1); }, "screen_origin"},
      {"selection row 0", [](Bytes& b) { set_field(b, Field::selection_row, 0); }, "stored selection"},
      {"selection past the chapters", [](Bytes& b) { set_field(b, Field::index_top, 3); }, "stored selection"},
      {"printer port 4", [](Bytes& b) { set_field(b, Field::printer_port, 4); }, "printer_port 4"},
      {"MZ cut short", [](Bytes& b) { b = {'M', 'Z', 0, 0}; }, "MZ header is cut short"},
      // The trailer is not the book's: a length that reaches into it is too long.
      {"carried book longer than the program before its trailer",
       [](Bytes& b) { b = carried(b, 16, static_cast<uint32_t>(b.size() + 17)); }, "carries is cut short"},
      {"carried book with no program before it, one byte too long",
       [](Bytes& b) { b = carried(b, 0, static_cast<uint32_t>(b.size() + 1)); }, "carries is cut short"},
      // The status's line indicator shows up to line `longest - page + 1`: here 10, two
      // digits, where 9 would need one.
      {"status with a two-digit line indicator",
       [](Bytes& b) { b = ten_line_chapter(1, 19); },
       "text_width 19 puts the chapter status at rows 0 to 0, columns -1 to 19"},
      // Everything the book positions lies on the screen as a whole.
      {"dialog at the first cell", [](Bytes& b) { set_field(b, Field::dialog_anchor, 0); },
       "dialog_anchor 0x0000 puts the printout dialog at rows -4 to 3, columns -12 to 13"},
      {"dialog a row too high", [](Bytes& b) { set_field(b, Field::dialog_anchor, cell_offset(3, 39)); },
       "printout dialog at rows -1 to 6, columns 27 to 52"},
      {"dialog a row too low", [](Bytes& b) { set_field(b, Field::dialog_anchor, cell_offset(22, 39)); },
       "printout dialog at rows 18 to 25"},
      {"dialog a column too far left", [](Bytes& b) { set_field(b, Field::dialog_anchor, cell_offset(13, 11)); },
       "printout dialog at rows 9 to 16, columns -1 to 24"},
      {"dialog a column too far right", [](Bytes& b) { set_field(b, Field::dialog_anchor, cell_offset(13, 67)); },
       "columns 55 to 80"},
      {"quit box above the screen",
       [](Bytes& b) {
         // The box spans one row either side of the anchor and seven columns either side. Anchor
         // (0, 39) thus gives rows -1 to 1 and columns 32 to 46.
         quit_box_only(b);
         set_field(b, Field::dialog_anchor, cell_offset(0, 39));
       },
       "dialog_anchor 0x004E puts the quit box at rows -1 to 1, columns 32 to 46"},
      {"quit box off the right",
       [](Bytes& b) {
         quit_box_only(b);
         set_field(b, Field::dialog_anchor, cell_offset(13, 73));
       },
       "quit box at rows 12 to 14, columns 66 to 80"},
      {"quit box line measured without its codes",
       [](Bytes& b) {
         quit_box_only(b);
         // The two-character codes `#4` and `#9` take no room on the screen, so the line is 30
         // columns wide, not 34: from column 59 - 7 = 52 to 81. The first NUL ends the line and
         // the second ends the panel without adding a row, hence rows 12 to 12.
         set_quit_box(b, "#4" + std::string(30, 'x') + "#9" + std::string(2, '\0'));
         set_field(b, Field::dialog_anchor, cell_offset(13, 59));
       },
       "quit box at rows 12 to 12, columns 52 to 81"},
      {"quit box of 26 lines",
       [](Bytes& b) {
         quit_box_only(b);
         std::string panel;
         // The explicit length 2 keeps the literal's own NUL, which ends the line;
         // `std::string("q")` would drop it and run all 26 lines together.
         for (int line = 0; line < 26; ++line) panel += std::string("q", 2);
         set_quit_box(b, panel);
         // Anchor row 1 puts the box's top at row 0, the highest place it can have, so 26 lines
         // overrun the 25-row screen by their number alone.
         set_field(b, Field::dialog_anchor, cell_offset(1, 39));
       },
       "quit_box puts the quit box at rows 0 to 25"},
      {"origin mid-screen", [](Bytes& b) { set_field(b, Field::screen_origin, 1998); },
       "screen_origin 0x07CE puts the frame at rows 12 to 36, columns 39 to 118"},
      {"text_width 0", [](Bytes& b) { set_field(b, Field::text_width, 0); }, "text_width is 0"},
      {"frame a column too wide", [](Bytes& b) { set_field(b, Field::text_width, 79); },
       "text_width 79 puts the frame at rows 0 to 24, columns 0 to 80"},
      {"frame beside the origin too wide", [](Bytes& b) { set_field(b, Field::screen_origin, cell_offset(0, 1)); },
       "screen_origin 0x0002 puts the frame at rows 0 to 24, columns 1 to 80"},
      {"frame a row too tall", [](Bytes& b) { set_field(b, Field::frame_rows, 23); },
       "frame_rows 23 puts the frame at rows 0 to 25"},
      {"frame_rows past a byte", [](Bytes& b) { set_field(b, Field::frame_rows, 256 + 10); }, "frame_rows 266"},
      {"bar a row too tall", [](Bytes& b) { set_field(b, Field::page_lines, 24); },
       "page_lines 24 puts the index bar at rows 2 to 25"},
      {"bar a cell too wide", [](Bytes& b) { set_field(b, Field::bar_width, 77); },
       "bar_width 77 puts the index bar at rows 2 to 23, columns 4 to 80"},
      {"entries a cell too wide", [](Bytes& b) { set_field(b, Field::entry_width, 78); },
       "entry_width 78 puts the index entries at rows 2 to 4, columns 3 to 80"},
      {"help line off the right", [](Bytes& b) { set_field(b, Field::index_help_pos, cell_offset(24, 30)); },
       "index_help_pos 0x0F3C puts the help line index_help at rows 24 to 24, columns 30 to 80"},
      {"short help line off the right",
       [](Bytes& b) { set_field(b, Field::chapter_help_short_pos, cell_offset(0, 37)); },
       "chapter_help_short_pos 0x004A puts the help line chapter_help_short"},
      {"status wider than the frame",
       [](Bytes& b) {
         // Flags of 0 turn the chapter status on. It ends at column `text_width` and is 12 columns
         // wide here, so a width of 10 starts it at -1 and a width of 11 is the least that fits.
         set_byte_field(b, Field::display_flags, 0);
         set_field(b, Field::text_width, 10);
       },
       "text_width 10 puts the chapter status at rows 0 to 0, columns -1 to 10"},
      {"status with a line indicator",
       [](Bytes& b) {
         set_byte_field(b, Field::display_flags, 0);
         // Pages of one line make these chapters scroll, which adds the line indicator. The status
         // grows from 12 columns to 20, so at width 18 it starts at column -1.
         set_field(b, Field::page_lines, 1);  // chapters of 2 to 4 lines: lines 1 to 4 shown
         set_field(b, Field::text_width, 18);
       },
       "text_width 18 puts the chapter status at rows 0 to 0, columns -1 to 18"},
      {"MZ header larger than the file",
       [](Bytes& b) {
         b = dos_executable(b);
         // The word at 0x08 is the header's size in 16-byte paragraphs: 0x7FFF of them make
         // 524,272 bytes, far more than the file has.
         set_word(b, 0x08, 0x7FFF);
       },
       "MZ header's sizes"},
      {"MZ pages beyond the file",
       [](Bytes& b) {
         b = dos_executable(b);
         // The word at 0x04 counts 512-byte pages. `b` is already the executable here, and a file
         // of that size fills at most `size / 512 + 1` pages, so the header claims at least three
         // too many.
         set_word(b, 0x04, static_cast<uint16_t>(b.size() / 512 + 4));
       },
       "MZ header's sizes"},
  };
  for (const Malformed& c : cases) {
    // Each case starts from a fresh image, so one case's damage cannot cause another's refusal.
    Bytes b = good_image();
    c.spoil(b);
    LoadedBook book = load_book_bytes(b);
    // A book that loads has an empty error, in which no message is found, so a wrongly accepted
    // book fails here too.
    EXPECT_NE(book.error.find(c.message), std::string::npos)
        << c.name << ": got '" << book.error << "'";
    EXPECT_EQ(book.error.find('\n'), std::string::npos) << c.name;
  }
}

// One step short of each refusal above, the book loads.
TEST(Loader, AcceptsWhatJustFits) {
  // Most cases are the nearest accepted neighbour of a refusal. The dialog covers rows `r - 4` to
  // `r + 3` and columns `c - 12` to `c + 13` round its anchor, so (4, 12) touches the top left
  // corner of the screen and (21, 66) ends at row 24, column 79.
  const std::pair<const char*, std::function<void(Bytes&)>> cases[] = {
      {"dialog top-left", [](Bytes& b) { set_field(b, Field::dialog_anchor, cell_offset(4, 12)); }},
      {"dialog bottom-right", [](Bytes& b) { set_field(b, Field::dialog_anchor, cell_offset(21, 66)); }},
      {"quit box top-left",
       [](Bytes& b) {
         quit_box_only(b);
         set_field(b, Field::dialog_anchor, cell_offset(1, 7));
       }},
      {"quit box bottom-right",
       [](Bytes& b) {
         quit_box_only(b);
         set_field(b, Field::dialog_anchor, cell_offset(23, 72));
       }},
      {"a dialog that is never shown", [](Bytes& b) {
         // Anchor 0 is refused while printing is enabled; with printing off the dialog's rectangle
         // is not held against the book.
         set_byte_field(b, Field::print_enabled, 0);
         set_field(b, Field::dialog_anchor, 0);
       }},
      {"frame one row down, one row shorter",
       [](Bytes& b) {
         set_field(b, Field::screen_origin, cell_offset(1, 0));
         // The frame takes `frame_rows + 3` rows, so 21 from row 1 ends at row 24, the last one.
         set_field(b, Field::frame_rows, 21);
         set_field(b, Field::page_lines, 22);
       }},
      {"frame two columns in, two columns narrower",
       [](Bytes& b) {
         set_field(b, Field::screen_origin, cell_offset(0, 2));
         // The frame is `text_width + 2` columns wide: 76 from column 2 reaches column 79.
         set_field(b, Field::text_width, 76);
       }},
      {"bar of 23 rows and 76 cells",
       [](Bytes& b) {
         // The bar begins at row 2, column 4, and the entries at column 3. So 23 rows end at row
         // 24, and both 76 bar cells and 77 entry cells end at column 79.
         set_field(b, Field::page_lines, 23);
         set_field(b, Field::bar_width, 76);
         set_field(b, Field::entry_width, 77);
       }},
      {"help line to the last column", [](Bytes& b) { set_field(b, Field::index_help_pos, cell_offset(24, 29)); }},
      {"status as wide as the frame",
       [](Bytes& b) {
         set_byte_field(b, Field::display_flags, 0);
         set_field(b, Field::text_width, 11);
       }},
      {"no status in a narrow frame", [](Bytes& b) { set_field(b, Field::text_width, 1); }},
      {"carried book", [](Bytes& b) { b = carried(b, 300, static_cast<uint32_t>(b.size())); }},
      {"carried book with no program before it",
       [](Bytes& b) { b = carried(b, 0, static_cast<uint32_t>(b.size())); }},
      {"status with a two-digit line indicator, as wide as the frame",
       [](Bytes& b) { b = ten_line_chapter(1, 20); }},
      {"status with a one-digit line indicator: 10 lines on pages of 2",
       [](Bytes& b) { b = ten_line_chapter(2, 19); }},
  };
  for (const auto& [name, change] : cases) {
    Bytes b = good_image();
    change(b);
    EXPECT_EQ(load_book_bytes(b).error, "") << name;
  }
}

// The cells a drawing changed on a blank screen lie in exactly the rectangle the loader
// measured: at the edge of what it accepts nothing wraps or falls off.
struct Drawn {
  // The start values lie outside the 25 by 80 screen on the wrong sides, so the first changed cell
  // sets all four edges. If nothing was drawn they stay as they are and match no expected
  // rectangle.
  int top = 99, left = 99, bottom = -1, right = -1;
};
Drawn changed_cells(const ScreenMemory& s) {
  Drawn d;
  for (int row = 0; row < screen_rows; ++row)
    for (int col = 0; col < screen_columns; ++col)
      if (s.char_at(cell_offset(row, col)) != ' ' || s.attr_at(cell_offset(row, col)) != 0x07) {
        // A cell counts as changed if its character or its attribute differs from a blank one, so
        // a box's coloured spaces widen the rectangle too.
        d.top = std::min(d.top, row), d.bottom = std::max(d.bottom, row);
        d.left = std::min(d.left, col), d.right = std::max(d.right, col);
      }
  return d;
}

TEST(Loader, BoxesAtTheEdgeAreDrawnWhole) {
  struct Edge {
    int row, column;
    Drawn quit_box, dialog;
  };
  // Each `Drawn` reads top, left, bottom, right. Anchor (4, 12) gives the quit box rows 3 to 5 and
  // columns 5 to 19, and the dialog rows 0 to 7 and columns 0 to 25.
  const Edge edges[] = {{4, 12, {3, 5, 5, 19}, {0, 0, 7, 25}}, {21, 66, {20, 59, 22, 73}, {17, 54, 24, 79}}};
  for (const Edge& e : edges) {
    Bytes b = good_image();
    set_byte_field(b, Field::confirm_quit, 1);
    set_field(b, Field::dialog_anchor, cell_offset(e.row, e.column));
    LoadedBook book = load_book_bytes(b);
    ASSERT_EQ(book.error, "");
    // The quit box and the dialog each get a reader of their own. They share an anchor, so on one
    // screen the larger dialog would hide the extent of the quit box.
    testing::Reader asked(book.image, "Y");
    quit(asked.ctx);
    Drawn q = changed_cells(asked.screen());
    EXPECT_EQ(std::tie(q.top, q.left, q.bottom, q.right),
              std::tie(e.quit_box.top, e.quit_box.left, e.quit_box.bottom, e.quit_box.right));
    testing::Reader dialog(book.image, "Esc");
    printout_dialog(dialog.ctx);
    Drawn d = changed_cells(dialog.screen());
    EXPECT_EQ(std::tie(d.top, d.left, d.bottom, d.right),
              std::tie(e.dialog.top, e.dialog.left, e.dialog.bottom, e.dialog.right));
  }
}

TEST(Loader, FilesThatCannotBeReadNameTheirPath) {
  EXPECT_NE(load_book_file("/nonexistent/book").error.find("/nonexistent/book: No such file"),
            std::string::npos);
  EXPECT_NE(load_book_file("/tmp").error.find("is a directory"), std::string::npos);
  // The device yields no bytes, so it meets the same refusal as an empty image, here with the path
  // in front.
  EXPECT_NE(load_book_file("/dev/null").error.find("/dev/null: the file is too short"), std::string::npos);
  // This device never ends, so the loader has to give up at a size limit instead of reading to the
  // end first.
  EXPECT_NE(load_book_file("/dev/zero").error.find("too large for a book"), std::string::npos);
  // Reading a process's memory from offset 0 fails, even for root.
  EXPECT_NE(load_book_file("/proc/self/mem").error.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace quire
