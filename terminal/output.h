// quire's screen on a terminal, drawn over the terminal description's own strings: only
// the cells that changed, rows that moved scrolled within the terminal's scroll region,
// runs of blanks erased, attributes sent only where they change, and each update in one
// write, so that a terminal never shows half a screen and a slow line carries little.
// This is the writer: the description, the pen, the cursor and the scroll plan are its
// parts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "terminal/scroll_plan.h"
#include "terminal/bytes.h"
#include "host/attribute_colours.h"
#include "terminal/cursor.h"
#include "terminal/description.h"
#include "terminal/pen.h"
#include "screen/screen_memory.h"

namespace quire {

// How one screen byte goes out: the locale's bytes for its glyph, or a letter of the
// terminal's line-drawing set.
struct GlyphBytes {
  std::array<char, 8> bytes{};
  uint8_t size = 0;
  bool line_drawing = false;
};

class TerminalOutput {
 public:
  // Reads the description of `term` (nullptr: TERM, on standard output); false when
  // there is none.
  bool load(const char* term = nullptr) { return terminal_.load(term); }
  // The character the terminal's line-drawing set shows for letter `letter`, or 0.
  char line_letter(char letter) const { return terminal_.line_letter(letter); }
  int colours() const { return terminal_.colours(); }
  int colour_pairs() const { return terminal_.colour_pairs(); }
  Palette palette() const { return palette_; }
  const TerminalDescription& description() const { return terminal_; }

  // What to draw with; `margin_default` leaves the cells around the screen in the
  // terminal's own colours, else in the look of attribute 0x07.
  void set_look(Palette palette, const std::array<GlyphBytes, 256>& glyphs, bool margin_default);

  // The terminal's modes for quire, and back; both only queue bytes.
  void take_over(bool wheel);
  void give_back(bool wheel);
  // The terminal's size changed, or its screen may hold anything: all is drawn afresh.
  void place(int lines, int columns, int top, int left, int rows_shown);
  // Queues what makes the terminal show `now` with the cursor at `cursor` (row << 8 |
  // column) or hidden.
  void update(const ScreenMemory::Bytes& now, uint16_t cursor, bool hidden);
  // A notice centred on an otherwise blank terminal.
  void notice(const std::string& first, const std::string& second);
  void bell();
  // Sends what is queued in one write.
  void flush(int fd) { bytes_.flush(fd); }
  // What is queued, taken out instead of sent.
  std::string take_queued() { return bytes_.take(); }

 private:
  Pen pen_of(uint8_t attribute, bool line_drawing) const;
  Pen margin_pen() const;
  bool blank_cell(uint8_t ch, uint8_t attribute) const;
  void move_to(int row, int column);
  std::string cells_again(int row, int from, int to) const;
  void clear_all();
  void set_region(int first, int last);
  bool scroll_rows(const ScreenMemory::Bytes& now);
  void paint_row(int r, const ScreenMemory::Bytes& now);
  void put_cell(int r, int c, uint8_t ch, uint8_t attribute);
  bool erasable(uint8_t ch, uint8_t attribute) const;
  void set_visibility(bool hidden);
  void see(const ScreenMemory::Bytes& now);
  void erase_below(const ScreenMemory::Bytes& now);
  void now_shown(int r, const ScreenMemory::Bytes& now);

  TerminalDescription terminal_;
  TerminalBytes bytes_;
  TerminalPen pen_{terminal_, bytes_};
  TerminalCursor cursor_{terminal_, bytes_};

  Palette palette_ = Palette::mono;
  std::array<GlyphBytes, 256> glyphs_{};
  std::array<Pen, 256> looks_{};  // each attribute's pen, outside the line-drawing set
  std::array<bool, 256> hidden_{};
  // Cells that look alike are one cell to the terminal: each byte stands for the first
  // byte of the same glyph, each attribute for the first of the same look, and a blank's
  // attribute for the first that erases alike (its foreground cannot be seen).
  std::array<uint8_t, 256> same_glyph_{}, same_look_{}, same_blank_{};
  std::array<bool, 256> blank_glyph_{};
  ScreenMemory::Bytes seen_{};  // the screen as the terminal is to show it
  ScreenMemory::Bytes last_screen_{};  // as the reader last gave it, with the cursor
  uint16_t last_cursor_ = 0;
  bool last_hidden_ = false;
  bool margin_default_ = true;

  // Where the screen is on the terminal.
  int lines_ = 25, columns_ = 80, top_ = 0, left_ = 0, rows_shown_ = screen_rows;

  // What the terminal shows: the screen's cells, row by row where known.
  ScreenMemory::Bytes shown_{};
  std::array<bool, screen_rows> row_known_{};
  // The scroll region, -1 when the whole terminal. It stays set between updates, so that
  // line after line scrolls the same rows without setting it again.
  int region_first_ = -1, region_last_ = -1;
  bool region_unknown_ = false;
  int visibility_ = -1;  // 0 hidden, 1 shown, -1 not known
  bool clear_needed_ = true;
};

}  // namespace quire
