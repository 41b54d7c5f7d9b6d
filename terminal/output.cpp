/*
 * Turns an image of the PC screen into queued terminal bytes, sending only what differs from what
 * the terminal is known to hold. update() reduces the image to canonical glyphs and attributes in
 * seen_, then clears everything, or scrolls, or erases downwards, and lastly paints the rows that
 * still differ. shown_ and row_known_ carry the terminal's contents from one update to the next,
 * so code that sends cells must record them there in the same canonical form. set_look() supplies
 * the tables, and place() the geometry and the demand for a full redraw; set_look() alone does not
 * cause one.
 */
#include "terminal/output.h"

#include <cstring>

namespace quire {

namespace {

constexpr const char* wheel_as_arrows = "\x1b[?1007h";  // xterm's alternate-scroll mode
constexpr const char* wheel_as_before = "\x1b[?1007l";

const uint8_t* row_at(const ScreenMemory::Bytes& b, int r) { return b.data() + r * screen_columns * 2; }

bool rows_equal(const ScreenMemory::Bytes& a, int ra, const ScreenMemory::Bytes& b, int rb) {
  return std::memcmp(row_at(a, ra), row_at(b, rb), screen_columns * 2) == 0;
}

}  // namespace

void TerminalOutput::set_look(Palette palette, const std::array<GlyphBytes, 256>& glyphs, bool margin_default) {
  palette_ = palette;
  glyphs_ = glyphs;
  margin_default_ = margin_default;
  for (unsigned a = 0; a < 256; ++a) {
    CellLook look = cell_look(static_cast<uint8_t>(a), palette_);
    Pen& p = looks_[a];
    if (palette_ != Palette::mono) {
      p.fg = look.fg;
      p.bg = look.bg;
    }
    p.bold = look.bold && !terminal_.bold.empty();
    p.blink = look.blink && !terminal_.blink.empty();
    p.reverse = look.reverse && !terminal_.reverse.empty();
    p.line_drawing = 0;
    p.known = true;
    hidden_[a] = look.hidden;
  }
  auto same_bytes = [this](unsigned a, unsigned b) {
    const GlyphBytes& x = glyphs_[a];
    const GlyphBytes& y = glyphs_[b];
    return x.size == y.size && x.line_drawing == y.line_drawing && x.bytes == y.bytes;
  };
  // The glyph search takes the lowest equal entry and ends at a itself at the latest. If bytes
  // 0x00 and 0x20 both go out as a space, same_glyph_[0x20] is 0x00, so even a plain blank has to
  // be looked up through the tables.
  for (unsigned a = 0; a < 256; ++a) {
    unsigned g = 0, l = 0, b = 0;
    while (!same_bytes(g, a)) ++g;
    while (!looks_[l].looks_like(looks_[a])) ++l;
    // A blank in reverse shows its foreground, so it keeps its whole look; others match on
    // background alone.
    if (looks_[a].reverse)
      b = l;
    else
      while (looks_[b].reverse || looks_[b].bg != looks_[a].bg) ++b;
    same_glyph_[a] = static_cast<uint8_t>(g);
    blank_glyph_[a] = glyphs_[a].size == 1 && glyphs_[a].bytes[0] == ' ' && !glyphs_[a].line_drawing;
    same_look_[a] = static_cast<uint8_t>(l);
    same_blank_[a] = static_cast<uint8_t>(b);
  }
}

void TerminalOutput::see(const ScreenMemory::Bytes& now) {
  // The tables read through locals: the stores below are bytes, which the compiler must
  // otherwise assume may change them.
  const bool* hidden = hidden_.data();
  const uint8_t* glyph = same_glyph_.data();
  const bool* blank = blank_glyph_.data();
  const uint8_t* look = same_look_.data();
  const uint8_t* blank_look = same_blank_.data();
  std::array<uint8_t, screen_bytes> seen;
  for (size_t k = 0; k < screen_bytes; k += 2) {
    uint8_t a = now[k + 1];
    uint8_t ch = glyph[hidden[a] ? ' ' : now[k]];
    seen[k] = ch;
    seen[k + 1] = blank[ch] ? blank_look[a] : look[a];
  }
  seen_ = seen;
}

Pen TerminalOutput::pen_of(uint8_t attribute, bool line_drawing) const {
  Pen p = looks_[attribute];
  p.line_drawing = line_drawing ? 1 : 0;
  return p;
}

Pen TerminalOutput::margin_pen() const {
  if (margin_default_ || palette_ == Palette::mono) return plain_pen();
  return pen_of(0x07, false);
}

// A space outside the line-drawing set and not in reverse: it shows its background alone.
bool TerminalOutput::blank_cell(uint8_t ch, uint8_t attribute) const {
  const GlyphBytes& g = glyphs_[ch];
  return g.size == 1 && g.bytes[0] == ' ' && !g.line_drawing && !looks_[attribute].reverse;
}

bool TerminalOutput::erasable(uint8_t ch, uint8_t attribute) const {
  if (!blank_cell(ch, attribute) || (!terminal_.can_erase_cells() && terminal_.erase_to_line_end.empty()))
    return false;
  // Without back-colour erase a terminal erases in its own colours.
  return terminal_.erases_in_background || palette_ == Palette::mono;
}

// The cells the cursor would pass on its row, written again as the terminal shows them
// and in the pen it has; empty where one of them cannot be.
std::string TerminalOutput::cells_again(int row, int from, int to) const {
  const Pen& pen = pen_.now();
  int r = row - top_;
  // Nothing is rewritten from a row whose contents are not known, nor while the line-drawing set
  // is or may be on, when the same bytes would show other characters.
  if (r < 0 || r >= rows_shown_ || !row_known_[static_cast<size_t>(r)] || pen.line_drawing != 0) return {};
  std::string again;
  for (int c = from; c < to; ++c) {
    int sc = c - left_;
    if (sc < 0 || sc >= screen_columns) return {};
    size_t k = static_cast<size_t>((r * screen_columns + sc) * 2);
    const GlyphBytes& g = glyphs_[shown_[k]];
    const Pen& look = looks_[shown_[k + 1]];
    bool blank = g.size == 1 && g.bytes[0] == ' ' && !look.reverse;
    bool alike = blank ? pen.draws_blank_as(look) : look.looks_like(pen);
    // One byte per cell keeps the text at one column per byte, and a look the current pen cannot
    // reproduce rules out the whole stretch.
    if (g.size != 1 || g.line_drawing || !alike) return {};
    again += g.bytes[0];
  }
  return again;
}

void TerminalOutput::move_to(int row, int column) {
  if (cursor_.could_write_over_to(row, column))
    cursor_.move_to(row, column, lines_, region_last_, cells_again(row, cursor_.column(), column));
  else
    cursor_.move_to(row, column, lines_, region_last_);
}

void TerminalOutput::now_shown(int r, const ScreenMemory::Bytes& now) {
  std::memcpy(shown_.data() + r * screen_columns * 2, row_at(now, r), screen_columns * 2);
  row_known_[static_cast<size_t>(r)] = true;
}

// Rows that end the screen blank alike, and reach the terminal's end (or erase as its
// margin is), are erased to the end of the terminal in one go.
void TerminalOutput::erase_below(const ScreenMemory::Bytes& now) {
  if (terminal_.erase_below.empty()) return;
  int first = rows_shown_;
  const uint8_t attribute = row_at(now, rows_shown_ - 1)[1];
  for (int r = rows_shown_ - 1; r >= 0; --r) {
    const uint8_t* row = row_at(now, r);
    bool blank = true;
    for (int c = 0; c < screen_columns && blank; ++c)
      blank = row[2 * c + 1] == attribute && erasable(row[2 * c], row[2 * c + 1]);
    if (!blank) break;
    first = r;
  }
  if (first >= rows_shown_) return;
  // The erase also covers the margins left, right and below, so unless the screen fills the
  // terminal to the bottom and both sides, its pen must look like the margin's.
  bool whole_width = left_ == 0 && columns_ == screen_columns && top_ + rows_shown_ == lines_;
  if (!whole_width && !pen_of(attribute, false).looks_like(margin_pen())) return;
  bool needed = false;
  for (int r = first; r < rows_shown_ && !needed; ++r)
    needed = !row_known_[static_cast<size_t>(r)] || !rows_equal(now, r, shown_, r);
  // A single row is left to paint_row. With 25 rows shown and rows 20 to 24 blank, first is 20 and
  // five rows go in one string, provided at least one of them is not already right.
  if (!needed || rows_shown_ - first < 2) return;
  move_to(top_ + first, 0);
  pen_.set_for_blank(pen_of(attribute, false));
  bytes_.put(terminal_.erase_below);
  for (int r = first; r < rows_shown_; ++r) now_shown(r, now);
}

void TerminalOutput::set_region(int first, int last) {
  if (first == region_first_ && last == region_last_) return;
  bool whole = first == 0 && last == lines_ - 1;
  // The whole terminal is stored as -1: with 25 lines, set_region(0, 24) stores -1 and a repeat
  // sends nothing, except after place(), which puts the terminal's own region in doubt.
  if (whole && region_first_ < 0 && !region_unknown_) return;
  region_unknown_ = false;
  bytes_.put(terminal_.scroll_region(first, last));
  region_first_ = whole ? -1 : first;
  region_last_ = whole ? -1 : last;
  cursor_.forget();  // where csr leaves the cursor differs between terminals
}

void TerminalOutput::clear_all() {
  set_region(0, lines_ - 1);
  pen_.set(margin_pen());
  row_known_.fill(false);
  if (terminal_.clear.empty()) return;
  bytes_.put(terminal_.clear);
  cursor_.at_home();
  // Where the screen's light grey is the terminal's own colours, the cleared terminal
  // already shows the screen's blanks.
  Pen grey = pen_of(0x07, false);
  if (grey.fg < 0 && grey.bg < 0 && !grey.bold && !grey.blink && !grey.reverse) {
    for (size_t k = 0; k < shown_.size(); k += 2) {
      // These must be the values see() gives a space in attribute 0x07, or paint_row would draw
      // every blank again.
      shown_[k] = same_glyph_[' '];
      shown_[k + 1] = same_blank_[0x07];
    }
    row_known_.fill(true);
  }
}

// Scrolls as the plan says; the rows it brings in are drawn afresh.
bool TerminalOutput::scroll_rows(const ScreenMemory::Bytes& now) {
  // The region stays set between updates, and on a terminal that wraps at once a glyph in the last
  // column of its bottom row would scroll it; put_cell guards only the terminal's own last cell.
  if (!terminal_.can_scroll_region() || (terminal_.wraps_at_margin && !terminal_.wrap_delayed)) return false;
  const ScrollPlan plan = plan_scroll(ShownRows{shown_, row_known_, rows_shown_}, now, terminal_.can_scroll_up(),
                                      terminal_.can_scroll_down());
  if (!plan.scrolls()) return false;
  const int distance = plan.distance;
  // Rows scrolled in take the pen's background on some terminals: the margin's, where
  // the terminal is wider than the screen.
  if (columns_ > screen_columns) pen_.set(margin_pen());
  set_region(top_ + plan.top, top_ + plan.bottom);
  int steps = distance > 0 ? distance : -distance;
  // Text moves up from the region's bottom line and down from its top line; the column does not
  // matter, so the cursor's own is kept if it is already on that row.
  int edge = top_ + (distance > 0 ? plan.bottom : plan.top);
  if (!(cursor_.at(edge, cursor_.column()))) move_to(edge, left_);
  const std::string& one = distance > 0 ? terminal_.scroll_up : terminal_.scroll_down;
  std::string many = steps > 1 ? (distance > 0 ? terminal_.scroll_up_by(steps) : terminal_.scroll_down_by(steps)) : "";
  if (one.empty() || (!many.empty() && many.size() < one.size() * static_cast<size_t>(steps)))
    bytes_.put(many);
  else
    for (int k = 0; k < steps; ++k) bytes_.put(one);
  auto move_row = [&](int r) {
    auto i = static_cast<size_t>(r);
    int src = r + distance;
    if (src >= plan.top && src <= plan.bottom) {
      std::memcpy(shown_.data() + r * screen_columns * 2, row_at(shown_, src), screen_columns * 2);
      row_known_[i] = row_known_[static_cast<size_t>(src)];
    } else {
      row_known_[i] = false;
    }
  };
  // Rows are copied in place, so the order must read each source before it is overwritten. With
  // rows 0 to 9 and a distance of 2, rows 0 to 7 take rows 2 to 9 in ascending order, and rows 8
  // and 9 become unknown.
  if (distance > 0)
    for (int r = plan.top; r <= plan.bottom; ++r) move_row(r);
  else
    for (int r = plan.bottom; r >= plan.top; --r) move_row(r);
  return true;
}

void TerminalOutput::put_cell(int r, int c, uint8_t ch, uint8_t attribute) {
  int row = top_ + r, col = left_ + c;
  size_t k = static_cast<size_t>((r * screen_columns + c) * 2);
  shown_[k] = ch;
  shown_[k + 1] = attribute;
  // A terminal that wraps at once would scroll on its last cell, unless wrapping can be
  // turned off for it.
  bool last_cell = terminal_.wraps_at_margin && !terminal_.wrap_delayed && row == lines_ - 1 && col == columns_ - 1;
  // shown_ already has the cell, so one that cannot be written without scrolling is not tried
  // again until its contents change or the screen is redrawn.
  if (last_cell && (terminal_.wrap_off.empty() || terminal_.wrap_on.empty())) return;
  const GlyphBytes& g = glyphs_[ch];
  // The move comes before the pen change because it may rewrite the cells it passes, which
  // cells_again matched against the pen in force.
  move_to(row, col);
  if (blank_cell(ch, attribute))
    pen_.set_for_blank(looks_[attribute]);
  else
    pen_.set(pen_of(attribute, g.line_drawing));
  if (last_cell) bytes_.put(terminal_.wrap_off);
  bytes_.put_text(g.bytes.data(), g.size);
  if (last_cell) bytes_.put(terminal_.wrap_on);
  cursor_.wrote_glyph(columns_);
}

void TerminalOutput::paint_row(int r, const ScreenMemory::Bytes& now) {
  const bool known = row_known_[static_cast<size_t>(r)];
  if (known && rows_equal(now, r, shown_, r)) return;
  for (int c = 0; c < screen_columns; ++c) {
    size_t k = static_cast<size_t>((r * screen_columns + c) * 2);
    if (known && now[k] == shown_[k] && now[k + 1] == shown_[k + 1]) continue;
    // The run grows over erasable cells of one background, including cells that are already right;
    // foregrounds may differ, since a blank does not show them.
    if (erasable(now[k], now[k + 1])) {
      Pen blank = pen_of(now[k + 1], false);
      int e = c;
      while (e + 1 < screen_columns) {
        size_t next = k + static_cast<size_t>(e + 1 - c) * 2;
        if (!erasable(now[next], now[next + 1]) || pen_of(now[next + 1], false).bg != blank.bg) break;
        ++e;
      }
      int n = e - c + 1;
      bool to_end = left_ + e == columns_ - 1 && !terminal_.erase_to_line_end.empty();
      const std::string& erase = to_end ? terminal_.erase_to_line_end : terminal_.erase_cells(n);
      // Erasing leaves the cursor where it was: what moving on costs counts too.
      size_t cost = erase.size() + (to_end ? 0 : terminal_.right_by(n).size());
      // With strings such as ESC[12X and ESC[12C, twelve blanks cost 5 bytes to erase and 5 to
      // move on, 10 against 12, so they are erased; eight cost 4 and 4, which is not less than 8,
      // and are written as spaces.
      if (!erase.empty() && cost < static_cast<size_t>(n)) {
        move_to(top_ + r, left_ + c);
        pen_.set_for_blank(blank);
        bytes_.put(erase);
        std::memcpy(shown_.data() + k, now.data() + k, static_cast<size_t>(n) * 2);
        c = e;
        continue;
      }
    }
    put_cell(r, c, now[k], now[k + 1]);
  }
  // Set only now, since until the whole row is sent cells_again must not reuse cells that may be
  // stale.
  row_known_[static_cast<size_t>(r)] = true;
}

void TerminalOutput::set_visibility(bool hidden) {
  // An unknown state of -1 equals neither value, so the first call after take_over() sends a
  // string.
  int want = hidden ? 0 : 1;
  if (want == visibility_) return;
  bytes_.put(hidden ? terminal_.cursor_hidden : terminal_.cursor_shown);
  visibility_ = want;
}

void TerminalOutput::take_over(bool wheel) {
  // keep_cursor goes out before the alternate screen is entered and cursor_back after it is left,
  // so both act on the ordinary screen.
  bytes_.put(terminal_.keep_cursor);
  if (wheel) bytes_.put(wheel_as_arrows);
  bytes_.put(terminal_.alternate_on);
  bytes_.put(terminal_.line_set_ready);
  bytes_.put(terminal_.keypad_on);
  pen_.forget();
  visibility_ = -1;
  region_first_ = region_last_ = -1;
  cursor_.forget();
  row_known_.fill(false);
}

void TerminalOutput::give_back(bool wheel) {
  set_region(0, lines_ - 1);
  pen_.reset();
  bytes_.put(terminal_.cursor_shown);
  if (wheel) bytes_.put(wheel_as_before);
  bytes_.put(terminal_.keypad_off);
  bytes_.put(terminal_.alternate_off);
  if (terminal_.alternate_on.empty()) bytes_.put(terminal_.cursor_at(lines_ - 1, 0));
  bytes_.put(terminal_.cursor_back);
  visibility_ = -1;
}

void TerminalOutput::place(int lines, int columns, int top, int left, int rows_shown) {
  lines_ = lines;
  columns_ = columns;
  top_ = top;
  left_ = left;
  rows_shown_ = rows_shown;
  // Whether a new size resets the scroll region differs between terminals.
  region_unknown_ = true;
  terminal_.set_size(lines, columns);
  cursor_.forget();
  row_known_.fill(false);
  // Also defeats update()'s early return, so an unchanged screen is sent again.
  clear_needed_ = true;
}

void TerminalOutput::update(const ScreenMemory::Bytes& screen, uint16_t cursor, bool hidden) {
  // The reader asks for the screen to be shown more often than it changes.
  if (!clear_needed_ && cursor == last_cursor_ && hidden == last_hidden_ && screen == last_screen_) return;
  last_screen_ = screen;
  last_cursor_ = cursor;
  last_hidden_ = hidden;
  see(screen);
  const ScreenMemory::Bytes& now = seen_;
  if (clear_needed_) {
    clear_all();
    clear_needed_ = false;
  } else if (!scroll_rows(now)) {
    erase_below(now);
  }
  for (int r = 0; r < rows_shown_; ++r) paint_row(r, now);
  // A terminal that cannot hide the cursor keeps it where the reader put it; a hidden one
  // stays wherever the last cell left it.
  bool hide = hidden && !terminal_.cursor_hidden.empty();
  set_visibility(hide);
  if (hide) return;
  // The cursor's high byte is the row: 0x1805 is row 24, column 5, and with 20 rows shown it lands
  // on row 19.
  int row = cursor >> 8, col = cursor & 0xFF;
  move_to(top_ + (row < rows_shown_ ? row : rows_shown_ - 1), left_ + (col < screen_columns ? col : screen_columns - 1));
}

void TerminalOutput::notice(const std::string& first, const std::string& second) {
  set_region(0, lines_ - 1);
  pen_.set(plain_pen());
  bytes_.put(terminal_.clear);
  cursor_.forget();
  int count = second.empty() ? 1 : 2;
  for (int k = 0; k < count; ++k) {
    const std::string& text = k == 0 ? first : second;
    int width = static_cast<int>(text.size()) < columns_ ? static_cast<int>(text.size()) : columns_;
    // Two texts on 25 lines take rows 11 and 12, as (25 - 2) / 2 is 11; a 20-byte text on 80
    // columns starts at column 30. Text wider than the terminal is cut.
    int row = (lines_ - count) / 2 + k;
    if (row < 0 || row >= lines_ || width <= 0) continue;
    move_to(row, (columns_ - width) / 2);
    bytes_.put(text.substr(0, static_cast<size_t>(width)));
    cursor_.forget();
  }
  set_visibility(true);
  // shown_ no longer matches the terminal, so the next update must clear and draw everything.
  clear_needed_ = true;
}

void TerminalOutput::bell() { bytes_.put(terminal_.bell); }

}  // namespace quire
