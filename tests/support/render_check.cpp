#include "support/render_check.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string_view>

#include "host/utf8.h"
#include "terminal/glyphs.h"
#include "screen/cp437.h"

namespace quire::testing {

namespace {

// The characters a VT100's special graphics set shows for its letters, as libvterm has them.
char32_t special_graphic(char letter) {
  static constexpr char32_t shown[] = {
      0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B, 0x2518,
      0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C, 0x2524,
      0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7};
  if (letter >= 0x60 && letter <= 0x7E) return shown[letter - 0x60];
  return static_cast<unsigned char>(letter);
}

// The one character a glyph's bytes make, its line drawn through code page 437 where
// the description's set is that page's bytes.
char32_t character_of(const GlyphBytes& g, bool cp437_lines) {
  if (g.line_drawing) return cp437_lines ? cp437_glyph(static_cast<uint8_t>(g.bytes[0])) : special_graphic(g.bytes[0]);
  auto b = static_cast<unsigned char>(g.bytes[0]);
  if (g.size == 1) return b;
  char32_t c = b & (0xFF >> (g.size + 1));
  for (unsigned k = 1; k < g.size; ++k) c = c << 6 | (static_cast<unsigned char>(g.bytes[k]) & 0x3F);
  return c;
}

// A colour as curses numbers it, -1 the terminal's own, -2 one given as RGB.
int colour_number(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;
}

// `user` is the address of the RenderCheck's cursor_visible_, registered in its constructor, so
// the flag follows what the emulator was last told about the cursor.
int settermprop(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = value->boolean != 0;
  return 1;
}

void discard_reply(const char*, size_t, void*) {}

// Kept at file scope because libvterm stores the pointer to this table, not a copy.
const VTermScreenCallbacks callbacks = [] {
  VTermScreenCallbacks c{};
  c.settermprop = settermprop;
  return c;
}();

struct Expected {
  char32_t ch = ' ';
  int fg = -1, bg = -1;
  bool bold = false, blink = false, reverse = false;
  // A blank shows only its background, so differs() ignores its foreground, bold and blink.
  // Reversed, the foreground is what fills the cell, and it is compared after all.
  bool blank() const { return ch == ' ' && !reverse; }
};

std::string where(int line, int column) {
  return "at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::string differs(const Expected& want, const VTermScreenCell& got, int line, int column) {
  // libvterm reports a cell never written, or erased, with a first character of 0; it looks the
  // same as a space.
  char32_t ch = got.chars[0] ? got.chars[0] : U' ';
  int fg = colour_number(got.fg, true), bg = colour_number(got.bg, false);
  bool same = ch == want.ch && bg == want.bg && bool(got.attrs.reverse) == want.reverse &&
              (want.blank() || (fg == want.fg && bool(got.attrs.bold) == want.bold && bool(got.attrs.blink) == want.blink));
  if (same) return "";
  std::ostringstream why;
  why << where(line, column) << ":";
  if (ch != want.ch) why << " glyph U+" << std::hex << unsigned(ch) << " for U+" << unsigned(want.ch) << std::dec;
  if (bg != want.bg) why << " background " << bg << " for " << want.bg;
  if (!want.blank()) {
    if (fg != want.fg) why << " foreground " << fg << " for " << want.fg;
    if (bool(got.attrs.bold) != want.bold) why << " bold " << got.attrs.bold;
    if (bool(got.attrs.blink) != want.blink) why << " blink " << got.attrs.blink;
  }
  if (bool(got.attrs.reverse) != want.reverse) why << " reverse " << got.attrs.reverse;
  return why.str();
}

}  // namespace

const std::vector<std::string>& emulated_terminals() {
  static const std::vector<std::string> terms{"xterm-256color", "xterm", "screen", "tmux-256color",
                                              "vt100", "linux", "xterm-mono", "ansi", "cons25"};
  return terms;
}

// The PC consoles' descriptions: their line-drawing set is code page 437's own bytes.
bool speaks_cp437(const std::string& term) { return term == "ansi" || term == "cons25"; }

ScreenMemory::Bytes blank_screen(uint8_t attribute) {
  ScreenMemory::Bytes s{};
  for (size_t k = 0; k < s.size(); k += 2) {
    s[k] = ' ';
    s[k + 1] = attribute;
  }
  return s;
}

RenderCheck::RenderCheck(const RenderSetUp& set_up) : set_up_(set_up) {
  if (!out_.load(set_up.term.c_str())) {
    error_ = "no terminal description " + set_up.term;
    return;
  }
  palette_ = palette_for(out_.colours(), false);
  for (unsigned b = 0; b < 256; ++b) {
    GlyphBytes& g = glyphs_[b];
    if (set_up.glyphs == Glyphs::utf8) {
      std::string bytes;
      append_utf8(bytes, cp437_glyph(static_cast<uint8_t>(b)));
      std::copy(bytes.begin(), bytes.end(), g.bytes.begin());
      g.size = static_cast<uint8_t>(bytes.size());
    } else {
      GlyphFallback fallback = glyph_fallback(static_cast<uint8_t>(b), CodePage::cp437);
      char drawn = fallback.line_drawing ? out_.line_letter(fallback.line_drawing) : 0;
      // A control byte the description draws a line with is a control to libvterm: its
      // ASCII stand-in is drawn instead, as where the description has no such line.
      if (static_cast<unsigned char>(drawn) < 0x20) drawn = 0;
      g.bytes[0] = drawn ? drawn : fallback.ascii;
      g.size = 1;
      g.line_drawing = drawn != 0;
    }
  }
  margin_default_ = out_.colour_pairs() > pair_slots;
  cp437_lines_ = speaks_cp437(set_up.term) && set_up.glyphs == Glyphs::ascii_and_lines;
  out_.set_look(palette_, glyphs_, margin_default_);
  vt_ = vterm_new(set_up.lines, set_up.columns);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, discard_reply, nullptr);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &callbacks, &cursor_visible_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  out_.take_over(false);
  resize(set_up.lines, set_up.columns);
}

RenderCheck::~RenderCheck() {
  if (vt_) vterm_free(vt_);
}

// As the terminal console places the screen: centred, without its bottom row in 24 lines.
void RenderCheck::resize(int lines, int columns) {
  set_up_.lines = lines;
  set_up_.columns = columns;
  vterm_set_size(vt_, lines, columns);
  rows_shown_ = std::min(lines, screen_rows);
  top_ = (lines - rows_shown_) / 2;
  left_ = (columns - screen_columns) / 2;
  out_.place(lines, columns, top_, left_, rows_shown_);
}

void RenderCheck::feed(const std::string& bytes) {
  last_bytes_ = bytes.size();
  std::string read = bytes;
  if (cp437_lines_) {
    // Every byte from 0x80 is a glyph of the terminal's own page: libvterm reads UTF-8.
    read.clear();
    for (char b : bytes)
      if (static_cast<unsigned char>(b) < 0x80)
        read += b;
      else
        append_utf8(read, cp437_glyph(static_cast<uint8_t>(b)));
  }
  const TerminalDescription& described = out_.description();
  // libvterm waits in the last column, as xenl says; a terminal without it wraps at once.
  bool wraps_at_once = described.wraps_at_margin && !described.wrap_delayed &&
                       (described.wrap_off.empty() || described.wrap_on.empty());
  if (described.erases_in_background && !wraps_at_once) {
    vterm_input_write(vt_, read.data(), read.size());
    return;
  }
  VTermState* state = vterm_obtain_state(vt_);
  auto write = [&](size_t at, size_t n) { vterm_input_write(vt_, read.data() + at, n); };
  size_t k = 0;
  while (k < read.size()) {
    auto b = static_cast<unsigned char>(read[k]);
    if (b == 0x1b && k + 1 < read.size() && read[k + 1] == '[') {
      size_t end = k + 2;
      while (end < read.size() && static_cast<unsigned char>(read[end]) >= 0x20 &&
             static_cast<unsigned char>(read[end]) < 0x40)
        ++end;
      if (end >= read.size()) end = read.size() - 1;
      bool erase = std::string_view("XKJLMST@P").find(read[end]) != std::string_view::npos;
      if (!erase || described.erases_in_background) {
        write(k, end + 1 - k);
      } else {
        // libvterm erases in the pen's background, as back-colour erase does; a terminal
        // without it erases in its own colours.
        VTermValue bg{};
        vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &bg);
        vterm_input_write(vt_, "\x1b[49m", 5);
        write(k, end + 1 - k);
        if (VTERM_COLOR_IS_INDEXED(&bg.color) && !VTERM_COLOR_IS_DEFAULT_BG(&bg.color)) {
          std::string again = "\x1b[48;5;" + std::to_string(bg.color.indexed.idx) + "m";
          vterm_input_write(vt_, again.data(), again.size());
        }
      }
      k = end + 1;
    } else if (b == 0x1b) {
      size_t end = k + 1;
      while (end < read.size() && static_cast<unsigned char>(read[end]) >= 0x20 &&
             static_cast<unsigned char>(read[end]) < 0x30)
        ++end;
      end = std::min(end, read.size() - 1);
      write(k, end + 1 - k);
      k = end + 1;
    } else if (b < 0x20 || b == 0x7f) {
      write(k, 1);
      ++k;
    } else {
      size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      n = std::min(n, read.size() - k);
      VTermPos before{};
      vterm_state_get_cursorpos(state, &before);
      write(k, n);
      // The glyph went into the last column: the terminal is on the next line already,
      // scrolling from the foot of its region.
      if (wraps_at_once && before.col == set_up_.columns - 1) vterm_input_write(vt_, "\r\n", 2);
      k += n;
    }
  }
}

std::string RenderCheck::show(const ScreenMemory::Bytes& screen, uint16_t cursor, bool hidden) {
  out_.update(screen, cursor, hidden);
  feed(out_.take_queued());
  // The whole emulated screen is compared, not just what this update sent, so a cell wrongly left
  // over from an earlier screen is found too.
  return compare(screen, cursor, hidden);
}

std::string RenderCheck::show_notice(const std::string& first, const std::string& second) {
  out_.notice(first, second);
  feed(out_.take_queued());
  return compare_notice(first, second);
}

std::string RenderCheck::compare(const ScreenMemory::Bytes& screen, uint16_t cursor, bool hidden) const {
  // A terminal that wraps at once, with no way to stop it, would scroll on its last
  // cell: the renderer leaves that cell unwritten, whatever it shows.
  const TerminalDescription& described = out_.description();
  bool last_cell_unwritten = described.wraps_at_margin && !described.wrap_delayed &&
                             (described.wrap_off.empty() || described.wrap_on.empty());
  Expected margin;
  if (!margin_default_ && palette_ != Palette::mono) margin.bg = cell_look(0x07, palette_).bg;
  for (int line = 0; line < set_up_.lines; ++line) {
    for (int column = 0; column < set_up_.columns; ++column) {
      int r = line - top_, c = column - left_;
      Expected want = margin;
      bool in_margin = true;
      if (r >= 0 && r < rows_shown_ && c >= 0 && c < screen_columns) {
        in_margin = false;
        size_t k = static_cast<size_t>((r * screen_columns + c) * 2);
        CellLook look = cell_look(screen[k + 1], palette_);
        want.ch = look.hidden ? U' ' : character_of(glyphs_[screen[k]], cp437_lines_);
        if (palette_ != Palette::mono) {
          want.fg = look.fg;
          want.bg = look.bg;
        }
        // What the description has no string for, the terminal cannot show.
        const TerminalDescription& terminal = out_.description();
        want.bold = look.bold && !terminal.bold.empty();
        want.blink = look.blink && !terminal.blink.empty();
        want.reverse = look.reverse && !terminal.reverse.empty();
      }
      if (line == set_up_.lines - 1 && column == set_up_.columns - 1 && last_cell_unwritten) continue;
      VTermScreenCell got{};
      vterm_screen_get_cell(screen_, VTermPos{line, column}, &got);
      std::string fault = differs(want, got, line, column);
      // The margin is cleared, and a terminal without back-colour erase clears in its
      // own colours, whatever the margin's pen.
      if (!fault.empty() && in_margin && !described.erases_in_background) {
        Expected own = want;
        own.bg = -1;
        if (differs(own, got, line, column).empty()) fault.clear();
      }
      if (!fault.empty()) return fault;
    }
  }
  bool can_hide = !out_.description().cursor_hidden.empty();
  if (hidden && can_hide) return cursor_visible_ ? "the cursor is shown, not hidden" : "";
  if (!cursor_visible_) return "the cursor is hidden, not shown";
  VTermPos at{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &at);
  int row = std::min(cursor >> 8, rows_shown_ - 1), col = std::min(cursor & 0xFF, screen_columns - 1);
  if (at.row != top_ + row || at.col != left_ + col)
    return "the cursor " + where(at.row, at.col) + ", not " + where(top_ + row, left_ + col);
  return "";
}

std::string RenderCheck::compare_notice(const std::string& first, const std::string& second) const {
  int count = second.empty() ? 1 : 2;
  for (int line = 0; line < set_up_.lines; ++line) {
    const std::string* text = nullptr;
    int k = line - (set_up_.lines - count) / 2;
    if (k == 0) text = &first;
    if (k == 1 && count == 2) text = &second;
    // Text wider than the terminal is expected cut at the right edge, starting from column 0.
    int width = text ? std::min(static_cast<int>(text->size()), set_up_.columns) : 0;
    int from = (set_up_.columns - width) / 2;
    for (int column = 0; column < set_up_.columns; ++column) {
      Expected want;
      if (text && column >= from && column < from + width) want.ch = static_cast<unsigned char>((*text)[column - from]);
      VTermScreenCell got{};
      vterm_screen_get_cell(screen_, VTermPos{line, column}, &got);
      std::string fault = differs(want, got, line, column);
      if (!fault.empty()) return "the notice " + fault;
    }
  }
  return "";
}

}  // namespace quire::testing
