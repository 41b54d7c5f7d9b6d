#include "platform/terminal_output.h"

// term.h defines the capabilities as macros (bell, lines, ...): kept to this file.
#include <curses.h>
#include <term.h>
#include <unistd.h>
// Names of this file's own, not the capabilities.
#undef lines
#undef columns
#undef bell

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quire {

namespace {

constexpr const char* wheel_as_arrows = "\x1b[?1007h";  // xterm's alternate-scroll mode
constexpr const char* wheel_as_before = "\x1b[?1007l";
// The bytes a scroll takes, in cells: it must save more than this.
constexpr unsigned scroll_cost = 12;

std::string text_capability(const char* name) {
  const char* s = tigetstr(name);
  return s && s != reinterpret_cast<char*>(-1) ? s : "";
}

bool flag_capability(const char* name) { return tigetflag(name) > 0; }

int number_capability(const char* name) {
  int n = tigetnum(name);
  return n > 0 ? n : 0;
}

// "ESC [ params m" with nothing else: such sequences can be joined into one.
bool plain_sgr(const std::string& s, size_t from) {
  if (s.size() < from + 3 || s.compare(from, 2, "\x1b[") != 0 || s.back() != 'm') return false;
  for (size_t k = from + 2; k + 1 < s.size(); ++k)
    if (!(s[k] == ';' || (s[k] >= '0' && s[k] <= '9'))) return false;
  return true;
}

const uint8_t* row_at(const ScreenMemory::Bytes& b, int r) { return b.data() + r * screen_columns * 2; }

bool rows_equal(const ScreenMemory::Bytes& a, int ra, const ScreenMemory::Bytes& b, int rb) {
  return std::memcmp(row_at(a, ra), row_at(b, rb), screen_columns * 2) == 0;
}

// A few of the row's cells, enough to tell most rows apart; equal hashes are compared whole.
uint64_t row_hash(const ScreenMemory::Bytes& b, int r) {
  const uint8_t* p = row_at(b, r);
  uint64_t h = 0;
  for (int k : {2, 42, 82, 122}) {
    uint64_t w;
    std::memcpy(&w, p + k, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  }
  return h;
}

unsigned cells_differing(const ScreenMemory::Bytes& a, int ra, const ScreenMemory::Bytes& b, int rb) {
  const uint8_t* p = row_at(a, ra);
  const uint8_t* q = row_at(b, rb);
  if (std::memcmp(p, q, screen_columns * 2) == 0) return 0;
  unsigned n = 0;
  for (int k = 0; k < screen_columns; ++k) {
    uint16_t a, b;
    std::memcpy(&a, p + 2 * k, 2);
    std::memcpy(&b, q + 2 * k, 2);
    n += a != b;
  }
  return n;
}

}  // namespace

bool TerminalOutput::load() {
  int err = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) return false;
  struct Named {
    std::string* into;
    const char* name;
  };
  for (Named n : {Named{&cup_, "cup"},     {&csr_, "csr"},     {&ind_, "ind"},     {&ri_, "ri"},
                  {&indn_, "indn"},        {&rin_, "rin"},     {&el_, "el"},       {&ech_, "ech"},       {&ed_, "ed"},
                  {&cuf_, "cuf"},          {&cuf1_, "cuf1"},   {&hpa_, "hpa"},     {&cr_, "cr"},
                  {&cud1_, "cud1"},        {&sgr0_, "sgr0"},   {&bold_, "bold"},   {&blink_, "blink"},
                  {&rev_, "rev"},          {&setaf_, "setaf"}, {&setab_, "setab"}, {&smacs_, "smacs"},
                  {&rmacs_, "rmacs"},      {&enacs_, "enacs"}, {&civis_, "civis"}, {&cnorm_, "cnorm"},
                  {&smcup_, "smcup"},      {&rmcup_, "rmcup"}, {&smkx_, "smkx"},   {&rmkx_, "rmkx"},
                  {&clear_, "clear"},      {&bel_, "bel"},     {&rmam_, "rmam"},   {&smam_, "smam"},
                  {&sc_, "sc"},            {&rc_, "rc"},       {&acsc_, "acsc"}})
    *n.into = text_capability(n.name);
  am_ = flag_capability("am");
  xenl_ = flag_capability("xenl");
  bce_ = flag_capability("bce");
  colours_ = setaf_.empty() || setab_.empty() ? 0 : number_capability("colors");
  pairs_ = number_capability("pairs");
  // Without the pair of strings the set cannot be entered and left.
  if (smacs_.empty() || rmacs_.empty()) acsc_.clear();
  return true;
}

char TerminalOutput::line_letter(char letter) const {
  for (size_t k = 0; k + 1 < acsc_.size(); k += 2)
    if (acsc_[k] == letter) return acsc_[k + 1];
  return 0;
}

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
    p.bold = look.bold && !bold_.empty();
    p.blink = look.blink && !blink_.empty();
    p.reverse = look.reverse && !rev_.empty();
    p.line_drawing = 0;
    p.known = true;
    hidden_[a] = look.hidden;
  }
  auto same_bytes = [this](unsigned a, unsigned b) {
    const GlyphBytes& x = glyphs_[a];
    const GlyphBytes& y = glyphs_[b];
    return x.size == y.size && x.line_drawing == y.line_drawing && x.bytes == y.bytes;
  };
  for (unsigned a = 0; a < 256; ++a) {
    unsigned g = 0, l = 0, b = 0;
    while (!same_bytes(g, a)) ++g;
    while (!looks_[l].looks_like(looks_[a])) ++l;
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

// Recodes the screen through set_look()'s tables, so that comparing bytes with shown_ tells
// whether the terminal would look different. Hidden text becomes a space, and two spaces that
// differ in foreground alone get the same bytes.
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

// Rows that end the screen blank alike, and reach the terminal's end (or erase as its
// margin is), are erased to the end of the terminal in one go.
void TerminalOutput::erase_below(const ScreenMemory::Bytes& now) {
  if (ed_.empty()) return;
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
  bool whole_width = left_ == 0 && columns_ == screen_columns && top_ + rows_shown_ == lines_;
  if (!whole_width && !pen_of(attribute, false).looks_like(margin_pen())) return;
  bool needed = false;
  for (int r = first; r < rows_shown_ && !needed; ++r)
    needed = !row_known_[static_cast<size_t>(r)] || !rows_equal(now, r, shown_, r);
  if (!needed || rows_shown_ - first < 2) return;
  move_to(top_ + first, 0);
  set_blank_pen(pen_of(attribute, false));
  put(ed_);
  for (int r = first; r < rows_shown_; ++r) {
    std::memcpy(shown_.data() + r * screen_columns * 2, row_at(now, r), screen_columns * 2);
    row_known_[static_cast<size_t>(r)] = true;
  }
}

// Delays ($<5>) are for terminals slower than any line quire meets: left out.
void TerminalOutput::put(const std::string& s) {
  for (size_t k = 0; k < s.size(); ++k) {
    if (s[k] == '$' && k + 1 < s.size() && s[k + 1] == '<') {
      size_t end = s.find('>', k);
      if (end != std::string::npos) {
        k = end;
        continue;
      }
    }
    out_ += s[k];
  }
  sgr_end_ = std::string::npos;
}

// Attributes set one after another go out as one sequence: "ESC[1m ESC[33m" as "ESC[1;33m".
void TerminalOutput::put_sgr(const std::string& s) {
  size_t before = out_.size();
  bool joinable = sgr_end_ == before;
  put(s);
  std::string added = out_.substr(before);
  if (joinable && plain_sgr(added, 0)) {
    out_.resize(before - 1);  // the 'm'
    if (out_.back() == '[') out_ += '0';
    out_ += ';';
    out_ += added.size() > 3 ? added.substr(2) : std::string("0m");
  }
  size_t last = out_.rfind("\x1b[");
  sgr_end_ = last != std::string::npos && plain_sgr(out_, last) ? out_.size() : std::string::npos;
}

std::string TerminalOutput::param(const std::string& cap, int a, int b) const {
  if (cap.empty()) return "";
  const char* s = tiparm(cap.c_str(), a, b);
  return s ? s : "";
}

const std::string& TerminalOutput::param(OneNumber& cache, const std::string& cap, int n) {
  if (n < 0 || n >= static_cast<int>(cache.strings.size())) {
    static thread_local std::string made;
    made = param(cap, n);
    return made;
  }
  auto i = static_cast<size_t>(n);
  if (!cache.made[i]) {
    cache.strings[i] = param(cap, n);
    cache.made[i] = true;
  }
  return cache.strings[i];
}

const std::string& TerminalOutput::address_of(int row, int col) {
  size_t i = static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(col);
  if (row < 0 || col < 0 || row >= lines_ || col >= columns_) {
    static thread_local std::string made;
    made = param(cup_, row, col);
    return made;
  }
  if (cup_n_.size() != static_cast<size_t>(lines_) * static_cast<size_t>(columns_))
    cup_n_.assign(static_cast<size_t>(lines_) * static_cast<size_t>(columns_), std::string());
  if (cup_n_[i].empty()) cup_n_[i] = param(cup_, row, col);
  return cup_n_[i];
}

TerminalOutput::Pen TerminalOutput::pen_of(uint8_t attribute, bool line_drawing) const {
  Pen p = looks_[attribute];
  p.line_drawing = line_drawing ? 1 : 0;
  return p;
}

TerminalOutput::Pen TerminalOutput::margin_pen() const {
  if (margin_default_ || palette_ == Palette::mono) {
    Pen p;
    p.line_drawing = 0;
    p.known = true;
    return p;
  }
  return pen_of(0x07, false);
}

void TerminalOutput::set_pen(const Pen& want) {
  bool reset = !pen_.known || (pen_.bold && !want.bold) || (pen_.blink && !want.blink) ||
               (pen_.reverse && !want.reverse) || (want.fg < 0 && pen_.fg >= 0) || (want.bg < 0 && pen_.bg >= 0);
  if (reset) {
    // Whether sgr0 also leaves the line-drawing set differs between terminals.
    int line_drawing = pen_.known && pen_.line_drawing == 0 ? 0 : -1;
    put_sgr(sgr0_);
    pen_ = Pen{};
    pen_.known = true;
    pen_.line_drawing = line_drawing;
  }
  if (want.bold && !pen_.bold) put_sgr(bold_);
  if (want.blink && !pen_.blink) put_sgr(blink_);
  if (want.reverse && !pen_.reverse) put_sgr(rev_);
  if (want.fg >= 0 && want.fg != pen_.fg) put_sgr(param(setaf_n_, setaf_, want.fg));
  if (want.bg >= 0 && want.bg != pen_.bg) put_sgr(param(setab_n_, setab_, want.bg));
  if (want.line_drawing != pen_.line_drawing && !(want.line_drawing == 0 && rmacs_.empty()))
    put(want.line_drawing ? smacs_ : rmacs_);
  pen_ = want;
}

// A blank shows its background alone: any pen of that background draws or erases it.
void TerminalOutput::set_blank_pen(const Pen& blank) {
  if (pen_.known && !pen_.reverse && pen_.bg == blank.bg && pen_.line_drawing == 0) return;
  set_pen(blank);
}

// The shortest way there the description offers, from where the cursor is if known.
void TerminalOutput::move_to(int row, int col) {
  if (cursor_known_ && !wrap_pending_ && row == row_ && col == col_) return;
  std::string best = address_of(row, col);
  auto consider = [&best](const std::string& way) {
    if (!way.empty() && way.size() < best.size()) best = way;
  };
  auto forward = [this](int by) -> const std::string& { return by == 1 && !cuf1_.empty() ? cuf1_ : param(cuf_n_, cuf_, by); };
  if (cursor_known_) {
    if (row == row_) {
      if (!wrap_pending_ && col > col_) {
        consider(forward(col - col_));
        // Over a few cells the terminal already shows in this pen: write them again.
        int r = row - top_;
        std::string again;
        for (int c = col_; c < col && r >= 0 && r < rows_shown_ && row_known_[static_cast<size_t>(r)]; ++c) {
          int sc = c - left_;
          if (sc < 0 || sc >= screen_columns) break;
          size_t k = static_cast<size_t>((r * screen_columns + sc) * 2);
          const GlyphBytes& g = glyphs_[shown_[k]];
          const Pen& p = looks_[shown_[k + 1]];
          bool blank = g.size == 1 && g.bytes[0] == ' ' && !p.reverse;
          bool alike = blank ? pen_.known && !pen_.reverse && pen_.bg == p.bg : p.looks_like(pen_);
          if (g.size != 1 || g.line_drawing || pen_.line_drawing != 0 || !alike) break;
          again += g.bytes[0];
          if (c + 1 == col && again.size() == static_cast<size_t>(col - col_)) consider(again);
        }
      }
      if (!wrap_pending_ && !hpa_.empty()) consider(param(hpa_n_, hpa_, col));
      if (!cr_.empty()) consider(col == 0 ? cr_ : cr_ + forward(col));
    }
    // Line feeds, for a few rows down: one on the scroll region's last row, or the
    // terminal's, would scroll it.
    int k = row - row_;
    bool down_safe = k > 0 && k <= 4 && !cud1_.empty() && !cr_.empty() && row < lines_ &&
                     !(region_last_ >= row_ && region_last_ < row);
    if (down_safe) {
      std::string downs;
      for (int n = 0; n < k; ++n) downs += cud1_;
      consider(cr_ + downs + (col == 0 ? "" : forward(col)));
      if (!wrap_pending_ && col >= col_) consider(downs + (col == col_ ? "" : forward(col - col_)));
    }
  }
  put(best);
  row_ = row;
  col_ = col;
  cursor_known_ = true;
  wrap_pending_ = false;
}

void TerminalOutput::set_region(int first, int last) {
  if (first == region_first_ && last == region_last_) return;
  bool whole = first == 0 && last == lines_ - 1;
  if (whole && region_first_ < 0 && !region_unknown_) return;
  region_unknown_ = false;
  put(param(csr_, first, last));
  region_first_ = whole ? -1 : first;
  region_last_ = whole ? -1 : last;
  cursor_known_ = false;  // where csr leaves the cursor differs between terminals
}

void TerminalOutput::clear_all() {
  set_region(0, lines_ - 1);
  set_pen(margin_pen());
  row_known_.fill(false);
  if (clear_.empty()) return;
  put(clear_);
  row_ = col_ = 0;
  cursor_known_ = true;
  wrap_pending_ = false;
  // Where the screen's light grey is the terminal's own colours, the cleared terminal
  // already shows the screen's blanks.
  Pen grey = pen_of(0x07, false);
  if (grey.fg < 0 && grey.bg < 0 && !grey.bold && !grey.blink && !grey.reverse) {
    for (size_t k = 0; k < shown_.size(); k += 2) {
      shown_[k] = same_glyph_[' '];
      shown_[k + 1] = same_blank_[0x07];
    }
    row_known_.fill(true);
  }
}

// Rows that moved up or down together are scrolled where they are, inside a scroll
// region of the rows they span, when that saves more than it costs. The rows it brings
// in are drawn afresh.
bool TerminalOutput::scroll_rows(const ScreenMemory::Bytes& now) {
  if (csr_.empty() || (am_ && !xenl_)) return false;
  const int n = rows_shown_;
  // Rows compared by a hash first: most pairs differ.
  std::array<uint64_t, screen_rows> now_hash{}, shown_hash{};
  for (int r = 0; r < n; ++r) {
    now_hash[static_cast<size_t>(r)] = row_hash(now, r);
    shown_hash[static_cast<size_t>(r)] = row_hash(shown_, r);
  }
  auto equal = [&](int r, int src) {
    return row_known_[static_cast<size_t>(src)] && now_hash[static_cast<size_t>(r)] == shown_hash[static_cast<size_t>(src)] &&
           rows_equal(now, r, shown_, src);
  };
  std::array<bool, screen_rows> same{};
  bool any_change = false;
  for (int r = 0; r < n; ++r) {
    same[static_cast<size_t>(r)] = equal(r, r);
    any_change = any_change || !same[static_cast<size_t>(r)];
  }
  if (!any_change) return false;
  // Which rows the terminal shows (bit src) equal each row of the screen (r).
  std::array<uint32_t, screen_rows> shows{};
  for (int r = 0; r < n; ++r) {
    if (same[static_cast<size_t>(r)]) continue;
    for (int src = 0; src < n; ++src)
      if (src != r && equal(r, src)) shows[static_cast<size_t>(r)] |= 1u << src;
  }
  // The longest run of rows that each equal the row `d` below (above) them on the terminal.
  int best_d = 0, best_s = 0, best_len = 0;
  for (int dist = 1; dist < n; ++dist) {
    for (int d : {dist, -dist}) {
      if (d < 0 ? ri_.empty() && rin_.empty() : ind_.empty() && indn_.empty()) continue;
      int run = 0;
      for (int r = std::max(0, -d); r < n && r + d < n; ++r) {
        run = (shows[static_cast<size_t>(r)] >> (r + d)) & 1u ? run + 1 : 0;
        if (run > best_len) {
          best_len = run;
          best_d = d;
          best_s = r - run + 1;
        }
      }
    }
  }
  if (best_len == 0) return false;
  const int d = best_d, s = best_s, e = best_s + best_len - 1;
  std::array<unsigned, screen_rows> stay{}, moved{};
  unsigned base = 0;
  for (int r = 0; r < n; ++r) {
    auto i = static_cast<size_t>(r);
    stay[i] = row_known_[i] ? cells_differing(now, r, shown_, r) : screen_columns;
    int src = r + d;
    moved[i] = src >= 0 && src < n && row_known_[static_cast<size_t>(src)] ? cells_differing(now, r, shown_, src)
                                                                        : screen_columns;
    base += stay[i];
  }
  unsigned best = base;
  int best_t = -1, best_b = -1;
  for (int t = 0; t <= (d < 0 ? s + d : s); ++t) {
    for (int b = d > 0 ? e + d : e; b < n; ++b) {
      unsigned cost = 0;
      for (int r = 0; r < n; ++r) {
        auto i = static_cast<size_t>(r);
        if (r < t || r > b) cost += stay[i];
        else cost += r + d >= t && r + d <= b ? moved[i] : screen_columns;
      }
      if (cost + scroll_cost < best) {
        best = cost + scroll_cost;
        best_t = t;
        best_b = b;
      }
    }
  }
  if (best_t < 0) return false;
  // Rows scrolled in take the pen's background on some terminals: the margin's, where
  // the terminal is wider than the screen.
  if (columns_ > screen_columns) set_pen(margin_pen());
  set_region(top_ + best_t, top_ + best_b);
  int steps = d > 0 ? d : -d;
  int edge = top_ + (d > 0 ? best_b : best_t);
  if (!(cursor_known_ && !wrap_pending_ && row_ == edge)) move_to(edge, left_);
  const std::string& one = d > 0 ? ind_ : ri_;
  std::string many = steps > 1 ? param(d > 0 ? indn_ : rin_, steps) : "";
  if (one.empty() || (!many.empty() && many.size() < one.size() * static_cast<size_t>(steps)))
    put(many);
  else
    for (int k = 0; k < steps; ++k) put(one);
  auto move_row = [&](int r) {
    auto i = static_cast<size_t>(r);
    int src = r + d;
    if (src >= best_t && src <= best_b) {
      std::memcpy(shown_.data() + r * screen_columns * 2, row_at(shown_, src), screen_columns * 2);
      row_known_[i] = row_known_[static_cast<size_t>(src)];
    } else {
      row_known_[i] = false;
    }
  };
  if (d > 0)
    for (int r = best_t; r <= best_b; ++r) move_row(r);
  else
    for (int r = best_b; r >= best_t; --r) move_row(r);
  return true;
}

bool TerminalOutput::erasable(uint8_t ch, uint8_t attribute) const {
  const GlyphBytes& g = glyphs_[ch];
  if (g.size != 1 || g.bytes[0] != ' ' || g.line_drawing || looks_[attribute].reverse || (ech_.empty() && el_.empty()))
    return false;
  // Without back-colour erase a terminal erases in its own colours.
  return bce_ || palette_ == Palette::mono;
}

void TerminalOutput::put_cell(int r, int c, uint8_t ch, uint8_t attribute) {
  int row = top_ + r, col = left_ + c;
  size_t k = static_cast<size_t>((r * screen_columns + c) * 2);
  shown_[k] = ch;
  shown_[k + 1] = attribute;
  // A terminal that wraps at once would scroll on its last cell, unless wrapping can be
  // turned off for it.
  bool last_cell = am_ && !xenl_ && row == lines_ - 1 && col == columns_ - 1;
  if (last_cell && (rmam_.empty() || smam_.empty())) return;
  const GlyphBytes& g = glyphs_[ch];
  move_to(row, col);
  bool blank = g.size == 1 && g.bytes[0] == ' ' && !g.line_drawing && !looks_[attribute].reverse;
  if (blank)
    set_blank_pen(looks_[attribute]);
  else
    set_pen(pen_of(attribute, g.line_drawing));
  if (last_cell) put(rmam_);
  out_.append(g.bytes.data(), g.size);
  sgr_end_ = std::string::npos;
  if (last_cell) put(smam_);
  if (col < columns_ - 1)
    ++col_;
  else if (am_ && xenl_)
    wrap_pending_ = true;
  else if (am_)
    cursor_known_ = false;
}

void TerminalOutput::paint_row(int r, const ScreenMemory::Bytes& now) {
  const bool known = row_known_[static_cast<size_t>(r)];
  if (known && rows_equal(now, r, shown_, r)) return;
  for (int c = 0; c < screen_columns; ++c) {
    size_t k = static_cast<size_t>((r * screen_columns + c) * 2);
    if (known && now[k] == shown_[k] && now[k + 1] == shown_[k + 1]) continue;
    if (erasable(now[k], now[k + 1])) {
      Pen blank = pen_of(now[k + 1], false);
      int e = c;
      while (e + 1 < screen_columns) {
        size_t next = k + static_cast<size_t>(e + 1 - c) * 2;
        if (!erasable(now[next], now[next + 1]) || pen_of(now[next + 1], false).bg != blank.bg) break;
        ++e;
      }
      int n = e - c + 1;
      bool to_end = left_ + e == columns_ - 1 && !el_.empty();
      const std::string& erase = to_end ? el_ : param(ech_n_, ech_, n);
      // Erasing leaves the cursor where it was: what moving on costs counts too.
      size_t cost = erase.size() + (to_end ? 0 : param(cuf_n_, cuf_, n).size());
      if (!erase.empty() && cost < static_cast<size_t>(n)) {
        move_to(top_ + r, left_ + c);
        set_blank_pen(blank);
        put(erase);
        std::memcpy(shown_.data() + k, now.data() + k, static_cast<size_t>(e - c + 1) * 2);
        c = e;
        continue;
      }
    }
    put_cell(r, c, now[k], now[k + 1]);
  }
  row_known_[static_cast<size_t>(r)] = true;
}

void TerminalOutput::set_visibility(bool hidden) {
  int want = hidden ? 0 : 1;
  if (want == visibility_) return;
  put(hidden ? civis_ : cnorm_);
  visibility_ = want;
}

void TerminalOutput::take_over(bool wheel) {
  put(sc_);
  if (wheel) put(wheel_as_arrows);
  put(smcup_);
  put(enacs_);
  put(smkx_);
  pen_ = Pen{};
  visibility_ = -1;
  region_first_ = region_last_ = -1;
  cursor_known_ = false;
  row_known_.fill(false);
}

void TerminalOutput::give_back(bool wheel) {
  set_region(0, lines_ - 1);
  put(sgr0_);
  if (pen_.line_drawing != 0) put(rmacs_);
  put(cnorm_);
  if (wheel) put(wheel_as_before);
  put(rmkx_);
  put(rmcup_);
  if (smcup_.empty()) put(param(cup_, lines_ - 1, 0));
  put(rc_);
  pen_ = Pen{};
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
  cup_n_.clear();
  cursor_known_ = false;
  row_known_.fill(false);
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
  bool hide = hidden && !civis_.empty();
  set_visibility(hide);
  if (hide) return;
  int row = cursor >> 8, col = cursor & 0xFF;
  move_to(top_ + (row < rows_shown_ ? row : rows_shown_ - 1), left_ + (col < screen_columns ? col : screen_columns - 1));
}

void TerminalOutput::notice(const std::string& first, const std::string& second) {
  set_region(0, lines_ - 1);
  Pen plain;
  plain.line_drawing = 0;
  plain.known = true;
  set_pen(plain);
  put(clear_);
  cursor_known_ = false;
  int count = second.empty() ? 1 : 2;
  for (int k = 0; k < count; ++k) {
    const std::string& text = k == 0 ? first : second;
    int width = static_cast<int>(text.size()) < columns_ ? static_cast<int>(text.size()) : columns_;
    int row = (lines_ - count) / 2 + k;
    if (row < 0 || row >= lines_ || width <= 0) continue;
    move_to(row, (columns_ - width) / 2);
    put(text.substr(0, static_cast<size_t>(width)));
    cursor_known_ = false;
  }
  set_visibility(true);
  clear_needed_ = true;
}

void TerminalOutput::bell() { put(bel_); }

void TerminalOutput::flush(int fd) {
  size_t done = 0;
  while (done < out_.size()) {
    ssize_t n = ::write(fd, out_.data() + done, out_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the terminal is gone: the next read says so
    done += static_cast<size_t>(n);
  }
  out_.clear();
  sgr_end_ = std::string::npos;
}

}  // namespace quire
