/*
 * Reads a terminfo entry and makes from it the strings that drive the terminal. load comes first
 * and fills the plain strings; the strings with numbers are expanded when first asked for and
 * kept, so that a repeated move or colour costs only a lookup. A new load or size discards the
 * kept strings it makes stale. A capability the entry lacks is an empty string.
 */
#include "terminal/description.h"

// term.h defines the capabilities as macros (bell, lines, ...): kept to this file.
#include <curses.h>
#include <term.h>
#include <unistd.h>
#undef lines
#undef columns
#undef bell
#undef clear

namespace quire {

namespace {

std::string text_capability(const char* name) {
  const char* s = tigetstr(name);
  // tigetstr gives null for an absent capability and -1 for a name that is no string capability;
  // both become empty.
  return s && s != reinterpret_cast<char*>(-1) ? s : "";
}

bool flag_capability(const char* name) { return tigetflag(name) > 0; }

int number_capability(const char* name) {
  int n = tigetnum(name);
  return n > 0 ? n : 0;
}

}  // namespace

bool TerminalDescription::load(const char* term) {
  int err = 0;
  // A test reads one description after another: each replaces the one before.
  TERMINAL* before = cur_term;
  if (setupterm(term, STDOUT_FILENO, &err) != OK) return false;
  // setupterm does not free the description that was current, so it is freed here, once the new
  // one has loaded and only if it is no longer the one in use.
  if (before && before != cur_term) del_curterm(before);
  struct Named {
    std::string* into;
    const char* name;
  };
  // Each string is assigned even when absent, so none lingers from an earlier description.
  for (Named n : {Named{&cursor_address_, "cup"}, {&scroll_region_, "csr"}, {&scroll_up, "ind"},
                  {&scroll_down, "ri"}, {&scroll_up_by_, "indn"}, {&scroll_down_by_, "rin"},
                  {&erase_to_line_end, "el"}, {&erase_cells_, "ech"}, {&erase_below, "ed"},
                  {&right_by_, "cuf"}, {&right_one, "cuf1"}, {&to_column_, "hpa"},
                  {&line_start, "cr"}, {&down_one, "cud1"}, {&attributes_off, "sgr0"},
                  {&bold, "bold"}, {&blink, "blink"}, {&reverse, "rev"}, {&foreground_, "setaf"},
                  {&background_, "setab"}, {&line_set_on, "smacs"}, {&line_set_off, "rmacs"},
                  {&line_set_ready, "enacs"}, {&cursor_hidden, "civis"}, {&cursor_shown, "cnorm"},
                  {&alternate_on, "smcup"}, {&alternate_off, "rmcup"}, {&keypad_on, "smkx"},
                  {&keypad_off, "rmkx"}, {&clear, "clear"}, {&bell, "bel"}, {&wrap_off, "rmam"},
                  {&wrap_on, "smam"}, {&keep_cursor, "sc"}, {&cursor_back, "rc"},
                  {&line_letters_, "acsc"}})
    *n.into = text_capability(n.name);
  wraps_at_margin = flag_capability("am");
  wrap_delayed = flag_capability("xenl");
  erases_in_background = flag_capability("bce");
  colours_ = foreground_.empty() || background_.empty() ? 0 : number_capability("colors");
  pairs_ = number_capability("pairs");
  // Without the pair of strings the set cannot be entered and left.
  if (line_set_on.empty() || line_set_off.empty()) line_letters_.clear();
  // The size stays the same, but this empties the cursor addresses made from the earlier cup
  // string.
  set_size(lines_, columns_);
  right_n_ = to_column_n_ = erase_cells_n_ = foreground_n_ = background_n_ = OneNumber{};
  return true;
}

char TerminalDescription::line_letter(char letter) const {
  // Letters stand at even places only: in "l+x|", x is found at 2 and gives |. A last character
  // without a partner is passed over.
  for (size_t k = 0; k + 1 < line_letters_.size(); k += 2)
    if (line_letters_[k] == letter) return line_letters_[k + 1];
  return 0;
}

std::string TerminalDescription::with_numbers(const std::string& capability, int a, int b) const {
  if (capability.empty()) return "";
  // tiparm's result lives in a buffer that its next call overwrites, hence the copy.
  const char* s = tiparm(capability.c_str(), a, b);
  return s ? s : "";
}

const std::string& TerminalDescription::one_number(const std::string& capability, OneNumber& made, int n) {
  // Numbers outside 0 to 255 share one string per thread, so the reference returned holds only
  // until the next such call, even for another capability.
  if (n < 0 || n >= static_cast<int>(made.strings.size())) {
    static thread_local std::string once;
    once = with_numbers(capability, n);
    return once;
  }
  auto i = static_cast<size_t>(n);
  if (!made.made[i]) {
    made.strings[i] = with_numbers(capability, n);
    made.made[i] = true;
  }
  return made.strings[i];
}

void TerminalDescription::set_size(int lines, int columns) {
  lines_ = lines;
  columns_ = columns;
  cursor_at_.clear();
}

const std::string& TerminalDescription::cursor_at(int row, int column) {
  if (row < 0 || column < 0 || row >= lines_ || column >= columns_) {
    static thread_local std::string once;
    once = with_numbers(cursor_address_, row, column);
    return once;
  }
  size_t cells = static_cast<size_t>(lines_) * static_cast<size_t>(columns_);
  // At 25 by 80 this makes 2000 empty places; row 2, column 5 is place 165. References into the
  // table end with the next set_size.
  if (cursor_at_.size() != cells) cursor_at_.assign(cells, std::string());
  std::string& s = cursor_at_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
  if (s.empty()) s = with_numbers(cursor_address_, row, column);
  return s;
}

}  // namespace quire
