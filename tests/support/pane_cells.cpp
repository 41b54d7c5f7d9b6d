/*
 * Checks that a terminal pane shows what quire's screen holds. read_capture turns captured text
 * with its escape sequences into a grid of cells, and read_dump unpacks the screen's bytes and
 * cursor words. first_difference then walks the pane, works out for each position the cell the
 * console should have drawn from the byte, attribute and PaneLook, and describes the first
 * mismatch, or returns an empty string.
 */
#include "support/pane_cells.h"

#include <cstdio>
#include <sstream>

#include "host/utf8.h"
#include "terminal/glyphs.h"
#include "screen/cp437.h"

namespace quire::testing {

namespace {

constexpr int columns = 80;
constexpr char esc = '\x1b', shift_out = '\x0e', shift_in = '\x0f';

// The SGR parameters of one "ESC [ ... m", sub-parameters (':') read like parameters.
std::vector<int> sgr_params(std::string_view body) {
  // Starting with one zero makes an empty body, as in ESC [ m, read as parameter 0, the reset. An
  // empty place between separators is likewise 0.
  std::vector<int> out{0};
  for (char c : body) {
    if (c >= '0' && c <= '9') out.back() = out.back() * 10 + (c - '0');
    else out.push_back(0);
  }
  return out;
}

// An extended colour: 5;N is a palette index; 2;R;G;B is no palette colour (-2).
int extended_colour(const std::vector<int>& p, size_t& k) {
  // k is moved to the last parameter used, so the caller's loop steps past the whole colour:
  // 38;5;196 with k at 0 returns 196 and leaves k at 2. Otherwise the 5 would be read as blink.
  if (k + 2 < p.size() && p[k + 1] == 5) {
    k += 2;
    return p[k];
  }
  if (k + 4 < p.size() && p[k + 1] == 2) k += 4;
  return -2;
}

// Changes add up in the pen from one sequence to the next until a 0 resets it; codes not listed
// are ignored. Bright colours follow the first eight, so 91 gives 9.
void apply_sgr(PaneCell& pen, const std::vector<int>& p) {
  for (size_t k = 0; k < p.size(); ++k) {
    int v = p[k];
    if (v == 0) {
      pen = PaneCell{};
    } else if (v == 1) pen.bold = true;
    else if (v == 22) pen.bold = false;
    else if (v == 5 || v == 6) pen.blink = true;
    else if (v == 25) pen.blink = false;
    else if (v == 7) pen.reverse = true;
    else if (v == 27) pen.reverse = false;
    else if (v >= 30 && v <= 37) pen.fg = v - 30;
    else if (v == 38) pen.fg = extended_colour(p, k);
    else if (v == 39) pen.fg = -1;
    else if (v >= 40 && v <= 47) pen.bg = v - 40;
    else if (v == 48) pen.bg = extended_colour(p, k);
    else if (v == 49) pen.bg = -1;
    else if (v >= 90 && v <= 97) pen.fg = v - 90 + 8;
    else if (v >= 100 && v <= 107) pen.bg = v - 100 + 8;
  }
}

size_t utf8_length(unsigned char lead) {
  // A stray continuation byte counts as length 1, so the capture's scan still moves forward.
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

std::string utf8_of(char32_t c) {
  std::string s;
  append_utf8(s, c);
  return s;
}

std::string describe(const PaneCell& c) {
  std::ostringstream s;
  s << "'" << c.glyph << "'" << (c.line_drawing ? " (line drawing)" : "") << " fg " << c.fg << " bg "
    << c.bg << (c.bold ? " bold" : "") << (c.blink ? " blink" : "") << (c.reverse ? " reverse" : "");
  return s.str();
}

// The cell the terminal console draws for a screen byte and attribute; `blank` says
// that only its background (and reverse and blink) can be seen.
struct Wanted {
  PaneCell cell;
  bool any_ascii = false;  // a line-drawing glyph the terminal lacks: curses' own ASCII stand-in
  bool blank = false;
};

Wanted wanted_cell(uint8_t ch, uint8_t attribute, const PaneLook& look) {
  CellLook l = cell_look(attribute, look.palette);
  // A hidden character is expected as a blank, whatever byte the screen holds.
  uint8_t shown = l.hidden ? ' ' : ch;
  Wanted w;
  if (look.utf8) {
    w.cell.glyph = utf8_of(code_page_glyph(look.page, shown));
  } else {
    GlyphFallback fb = glyph_fallback(shown, look.page);
    // Line drawing is expected only for letters found in line_letters; for the others any visible
    // ASCII character will do.
    if (fb.line_drawing && look.line_letters.find(fb.line_drawing) != std::string::npos) {
      w.cell.glyph = std::string(1, fb.line_drawing);
      w.cell.line_drawing = true;
    } else if (fb.line_drawing) {
      w.any_ascii = true;
    } else {
      w.cell.glyph = std::string(1, fb.ascii);
    }
  }
  w.blank = !w.any_ascii && w.cell.glyph == " ";
  // In mono the colours stay at PaneCell's defaults, and only bold, blink and reverse tell
  // attributes apart.
  if (look.palette != Palette::mono) {
    w.cell.fg = l.fg;
    w.cell.bg = l.bg;
  }
  w.cell.bold = l.bold;
  w.cell.blink = l.blink && look.blinks;
  w.cell.reverse = l.reverse;
  return w;
}

bool same(const PaneCell& got, const Wanted& w) {
  const PaneCell& want = w.cell;
  if (w.any_ascii) {
    if (got.line_drawing || got.glyph.size() != 1 || got.glyph[0] <= ' ' || got.glyph[0] > '~') return false;
  } else if (got.glyph != want.glyph || got.line_drawing != want.line_drawing) {
    return false;
  }
  // Background and reverse are compared before the blank's early return, since both show on an
  // empty cell.
  if (got.bg != want.bg || got.reverse != want.reverse) return false;
  // A blank's foreground cannot be seen, nor can it blink: terminals erase with the
  // background alone. Reversed, its foreground is what shows.
  if (w.blank && !want.reverse) return true;
  return got.fg == want.fg && got.bold == want.bold && got.blink == want.blink;
}

// Empty when the pane's cell shows the screen's cell `cell` as the console draws it.
std::string cell_difference(const PaneCell& got, const ScreenDump& dump, int cell, const PaneLook& look) {
  // Each cell is two bytes, character then attribute: cell 81, row 1 column 1, is at bytes 162 and
  // 163.
  uint8_t ch = dump.cells[static_cast<size_t>(cell * 2)];
  uint8_t attribute = dump.cells[static_cast<size_t>(cell * 2 + 1)];
  Wanted w = wanted_cell(ch, attribute, look);
  if (same(got, w)) return "";
  char where[96];
  std::snprintf(where, sizeof where, "row %d column %d (byte 0x%02X, attribute 0x%02X): ", cell / columns,
                cell % columns, ch, attribute);
  return where + std::string("the pane shows ") + describe(got) + ", quire's screen is " +
         (w.any_ascii ? std::string("an ASCII stand-in") : describe(w.cell));
}

}  // namespace

std::vector<PaneCell> read_capture(std::string_view s, int rows, int pane_columns) {
  std::vector<PaneCell> cells(static_cast<size_t>(rows * pane_columns));
  PaneCell pen;
  // Kept apart from the pen, so an SGR reset does not end line drawing; only shift-in does.
  bool line_drawing = false;
  int row = 0, col = 0;
  for (size_t k = 0; k < s.size() && row < rows;) {
    char c = s[k];
    if (c == '\n') {
      ++row;
      col = 0;
      ++k;
    } else if (c == shift_out || c == shift_in) {
      line_drawing = c == shift_out;
      ++k;
    } else if (c == esc && k + 1 < s.size() && s[k + 1] == '[') {
      // The sequence runs to its final byte, 0x40 to 0x7E. Only "m" acts on the pen; others are
      // skipped, and an unfinished one ends the scan.
      size_t end = k + 2;
      while (end < s.size() && !(s[end] >= 0x40 && s[end] <= 0x7E)) ++end;
      if (end < s.size() && s[end] == 'm') apply_sgr(pen, sgr_params(s.substr(k + 2, end - k - 2)));
      k = end + 1;
    } else if (c == esc) {
      k += 2;  // a two-byte escape (charset designations and the like): no cell
      // ESC ( and ESC ) carry one more byte, the B of ESC ( B, which would otherwise be taken for
      // a character.
      if (k - 1 < s.size() && (s[k - 1] == '(' || s[k - 1] == ')')) ++k;
    } else {
      size_t n = utf8_length(static_cast<unsigned char>(c));
      // Characters past the pane's right edge are consumed but not stored, so they cannot spill
      // into the next row.
      if (col < pane_columns) {
        PaneCell& cell = cells[static_cast<size_t>(row * pane_columns + col)];
        // The pen is copied first because it overwrites the whole cell, glyph and line drawing
        // included.
        cell = pen;
        cell.glyph = std::string(s.substr(k, n));
        cell.line_drawing = line_drawing;
      }
      ++col;
      k += n;
    }
  }
  return cells;
}

ScreenDump read_dump(std::string_view bytes) {
  ScreenDump d;
  // 25 rows of 80 two-byte cells make 4000 bytes, and two cursor words add 4. A dump of another
  // size returns before valid is set.
  if (bytes.size() != 4004) return d;
  for (size_t k = 0; k < 4000; ++k) d.cells[k] = static_cast<uint8_t>(bytes[k]);
  auto word = [&](size_t at) {
    // Low byte first: 05 0A reads as 0x0A05. The casts keep bytes from 0x80 up from being
    // sign-extended.
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
  };
  d.cursor_pos = word(4000);
  d.cursor_shape = word(4002);
  d.valid = true;
  return d;
}

std::string first_difference(const std::vector<PaneCell>& pane, const ScreenDump& dump,
                             const PaneLook& look, const PanePlace& place) {
  if (!dump.valid) return "no screen dump";
  // The indexing below relies on this size.
  if (pane.size() != static_cast<size_t>(place.pane_rows * place.pane_columns)) return "a pane of another size";
  for (int row = 0; row < place.pane_rows; ++row) {
    for (int col = 0; col < place.pane_columns; ++col) {
      const PaneCell& got = pane[static_cast<size_t>(row * place.pane_columns + col)];
      // Pane position to screen position: with top 2 and left 10, pane row 2 column 10 is the
      // screen's cell 0. Negative results lie above or left of the screen.
      int r = row - place.top, c = col - place.left;
      if (r < 0 || r >= place.rows_shown || c < 0 || c >= columns) {
        if (got.glyph == " " && got.bg == -1 && !got.reverse) continue;
        return "pane row " + std::to_string(row) + " column " + std::to_string(col) +
               ", outside the screen, shows " + describe(got) + ", not a default blank";
      }
      if (std::string d = cell_difference(got, dump, r * columns + c, look); !d.empty()) return d;
    }
  }
  return "";
}

}  // namespace quire::testing
