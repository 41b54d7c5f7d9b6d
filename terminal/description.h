// What a terminal's description offers the renderer: the strings it reads once, by what
// they do, and the strings with numbers in them, made once each, since tiparm costs more
// than the rest of a key.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quire {

class TerminalDescription {
 public:
  // Reads the description of `term` (nullptr: TERM, for standard output); false when
  // there is none.
  bool load(const char* term = nullptr);

  // The character the terminal's line-drawing set shows for letter `letter`, or 0.
  char line_letter(char letter) const;
  int colours() const { return colours_; }
  int colour_pairs() const { return pairs_; }

  // The cursor addresses of a terminal of this size are made as they are first asked for.
  void set_size(int lines, int columns);
  const std::string& cursor_at(int row, int column);
  const std::string& right_by(int n) { return one_number(right_by_, right_n_, n); }
  const std::string& to_column(int n) { return one_number(to_column_, to_column_n_, n); }
  const std::string& erase_cells(int n) { return one_number(erase_cells_, erase_cells_n_, n); }
  const std::string& foreground(int colour) { return one_number(foreground_, foreground_n_, colour); }
  const std::string& background(int colour) { return one_number(background_, background_n_, colour); }
  std::string scroll_region(int first, int last) const { return with_numbers(scroll_region_, first, last); }
  std::string scroll_up_by(int n) const { return with_numbers(scroll_up_by_, n); }
  std::string scroll_down_by(int n) const { return with_numbers(scroll_down_by_, n); }
  bool can_scroll_region() const { return !scroll_region_.empty(); }
  bool can_scroll_up() const { return !scroll_up.empty() || !scroll_up_by_.empty(); }
  bool can_scroll_down() const { return !scroll_down.empty() || !scroll_down_by_.empty(); }
  bool can_erase_cells() const { return !erase_cells_.empty(); }
  bool can_move_to_column() const { return !to_column_.empty(); }

  // Plain strings, empty where the description has none.
  std::string scroll_up, scroll_down;           // ind, ri: one line, at the region's edge
  std::string erase_to_line_end, erase_below;   // el, ed
  std::string right_one, line_start, down_one;  // cuf1, cr, cud1
  std::string attributes_off, bold, blink, reverse;  // sgr0, bold, blink, rev
  std::string line_set_on, line_set_off, line_set_ready;  // smacs, rmacs, enacs
  std::string cursor_hidden, cursor_shown;      // civis, cnorm
  std::string alternate_on, alternate_off;      // smcup, rmcup
  std::string keypad_on, keypad_off;            // smkx, rmkx
  std::string clear, bell;
  std::string wrap_off, wrap_on;                // rmam, smam
  std::string keep_cursor, cursor_back;      // sc, rc
  bool wraps_at_margin = false;    // am
  bool wrap_delayed = false;       // xenl: the cursor waits in the last column
  bool erases_in_background = false;  // bce: erased cells take the pen's background

 private:
  struct OneNumber {
    std::array<std::string, 256> strings;
    std::array<bool, 256> made{};
  };
  std::string with_numbers(const std::string& capability, int a, int b = 0) const;
  const std::string& one_number(const std::string& capability, OneNumber& made, int n);

  std::string cursor_address_, scroll_region_, scroll_up_by_, scroll_down_by_;
  std::string right_by_, to_column_, erase_cells_, foreground_, background_;
  std::string line_letters_;  // acsc: pairs of the set's letter and the character shown
  int colours_ = 0, pairs_ = 0;

  int lines_ = 25, columns_ = 80;
  std::vector<std::string> cursor_at_;  // row by row, as made
  OneNumber right_n_, to_column_n_, erase_cells_n_, foreground_n_, background_n_;
};

}  // namespace quire
