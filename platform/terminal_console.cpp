#include "platform/terminal_console.h"

// ncursesw wants the wide-character interface asked for before its header.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/terminal_colours.h"
#include "platform/terminal_glyphs.h"
#include "platform/terminal_input.h"
#include "platform/terminal_signals.h"
#include "platform/terminal_type.h"
#include "screen/cp437.h"

namespace quire {

namespace {

constexpr uint16_t hidden_cursor_bit = 0x2000;
// Without the screen's bottom row (the frame's foot and the key help) the book can
// still be read; with less it cannot.
constexpr int least_rows = screen_rows - 1;
// xterm's alternate-scroll mode: in the alternate screen the wheel sends Up and Down.
constexpr const char* wheel_as_arrows = "\x1b[?1007h";
constexpr const char* wheel_as_before = "\x1b[?1007l";

std::string too_small_notice(int rows, int columns) {
  return "quire needs a terminal of at least " + std::to_string(screen_columns) + "x" +
         std::to_string(least_rows) + "; this one is " + std::to_string(columns) + "x" + std::to_string(rows);
}

// What one screen byte becomes on this terminal: a wide character, or a curses
// character (line drawing or ASCII) where the locale cannot show the glyph.
struct Glyph {
  wchar_t wide = 0;
  chtype narrow = ' ';
};

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// A byte 0x80-0x9F is a C1 control to many terminals (0x9B starts a sequence as Esc [
// does): a glyph the locale spells with one is drawn as the C locale draws it.
bool locale_can_show(wchar_t c) {
  char buf[MB_LEN_MAX];
  std::mbstate_t state{};
  size_t n = std::wcrtomb(buf, c, &state);
  if (n == static_cast<size_t>(-1)) return false;
  for (size_t k = 0; k < n; ++k) {
    auto b = static_cast<unsigned char>(buf[k]);
    if (b >= 0x80 && b <= 0x9F) return false;
  }
  return true;
}

Glyph glyph_for(uint8_t byte, bool utf8, const std::string& c1_line_letters) {
  char32_t glyph = cp437_glyph(byte);
  Glyph g;
  if (utf8 || (glyph >= 0x80 && locale_can_show(static_cast<wchar_t>(glyph)))) {
    g.wide = static_cast<wchar_t>(glyph);
    return g;
  }
  GlyphFallback fallback = glyph_fallback(byte);
  // Some terminal descriptions draw a line-drawing letter with a byte 0x80-0x9F
  // (pcansi's pound sign is 0x9C): the ASCII stand-in is safer there.
  bool line_drawing = fallback.line_drawing && c1_line_letters.find(fallback.line_drawing) == std::string::npos;
  g.narrow = line_drawing ? NCURSES_ACS(fallback.line_drawing)
                          : static_cast<chtype>(static_cast<unsigned char>(fallback.ascii));
  return g;
}

bool no_color_asked() {
  const char* v = std::getenv("NO_COLOR");
  return v && *v;
}

}  // namespace

struct TerminalConsole::State {
  SCREEN* term = nullptr;
  FILE* keyboard = nullptr;  // the controlling terminal, whatever standard input is
  int keyboard_fd = -1;
  TerminalType type;
  TerminalSignals signals;
  Palette palette = Palette::mono;
  std::array<Glyph, 256> glyphs{};
  std::array<short, pair_slots> pairs{};  // -1 until the slot's pair is made
  short next_pair = 1;

  // What the terminal shows now, so that a flush sends only what changed.
  ScreenMemory::Bytes shown{};
  bool shown_valid = false;
  bool too_small = false;
  bool notice_shown = false;
  // Where the screen's top-left cell is on the terminal, and how many of its rows show.
  int top = 0, left = 0, rows_shown = screen_rows;

  uint16_t cursor_pos = 0;
  uint16_t cursor_shape = 0x0607;
  bool cursor_dirty = true;
  int cursor_visibility = -1;  // what curs_set last got
  bool cursor_hidden = false;  // and whether the terminal could hide it

  TerminalInput input;

  ~State() {
    if (term) {
      give_back();
      delscreen(term);
    }
    if (keyboard) std::fclose(keyboard);
  }

  // The terminal as the user had it: modes, screen, cursor.
  void give_back() {
    if (type.alternate_screen) send_to_terminal(wheel_as_before);
    endwin();
    send_to_terminal(type.cursor_restore);
  }

  void take_over() {
    send_to_terminal(type.cursor_save);
    if (type.alternate_screen) send_to_terminal(wheel_as_arrows);
  }

  // Ctrl+Z or SIGTSTP: the shell gets the terminal until quire is continued, and then
  // everything is drawn afresh, at whatever size the terminal has by then.
  void suspend() {
    give_back();
    signals.stop_here();
    take_over();
    refresh();  // ncurses takes the terminal again: its modes and the alternate screen
    keypad(stdscr, TRUE);
  }

  short pair_for(uint8_t attribute) {
    if (palette == Palette::mono) return 0;
    int slot = pair_slot(attribute, palette);
    short& pair = pairs[static_cast<size_t>(slot)];
    if (pair >= 0) return pair;
    if (next_pair >= COLOR_PAIRS) return 0;  // the terminal's pairs ran out: its defaults
    CellLook look = cell_look(attribute, palette);
    if (init_pair(next_pair, look.fg, look.bg) == ERR) return 0;
    pair = next_pair++;
    return pair;
  }

  void draw_cell(int row, int col, uint8_t ch, uint8_t attribute) {
    CellLook look = cell_look(attribute, palette);
    attr_t attrs = A_NORMAL;
    if (look.bold) attrs |= A_BOLD;
    if (look.blink) attrs |= A_BLINK;
    if (look.reverse) attrs |= A_REVERSE;
    short pair = pair_for(attribute);
    const Glyph& g = glyphs[look.hidden ? ' ' : ch];
    if (g.wide) {
      wchar_t text[2] = {g.wide, 0};
      cchar_t cell;
      setcchar(&cell, text, attrs, pair, nullptr);
      mvadd_wch(row + top, col + left, &cell);
    } else {
      mvaddch(row + top, col + left, g.narrow | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
    }
  }

  void show_cursor() {
    int visibility = (cursor_shape & hidden_cursor_bit) ? 0 : 1;
    if (visibility != cursor_visibility) {
      cursor_hidden = curs_set(visibility) != ERR && visibility == 0;
      cursor_visibility = visibility;
    }
    // A hidden cursor is parked on the screen's first row. ncurses brackets a scroll
    // region with sc and rc when the cursor stands on the region's last two rows, and a
    // terminal that keeps one saved cursor for both screens (tmux) would then give the
    // user back that cursor at exit instead of their own. A terminal that cannot hide
    // the cursor (a VT100) keeps it where the reader put it.
    if (cursor_hidden) {
      move(top, left);
      return;
    }
    int row = cursor_pos >> 8, col = cursor_pos & 0xFF;
    move(top + (row < rows_shown ? row : rows_shown - 1),
         left + (col < screen_columns ? col : screen_columns - 1));
  }

  // Centred; on a terminal too narrow for one line, the two halves of the notice on two.
  void show_notice() {
    erase();
    std::string notice = too_small_notice(LINES, COLS);
    size_t split = notice.find("; ");
    std::string lines[2] = {notice, ""};
    if (static_cast<int>(notice.size()) > COLS) {
      lines[0] = notice.substr(0, split + 1);
      lines[1] = notice.substr(split + 2);
    }
    int count = lines[1].empty() ? 1 : 2;
    for (int k = 0; k < count; ++k) {
      int width = static_cast<int>(lines[k].size());
      int col = COLS > width ? (COLS - width) / 2 : 0;
      int row = (LINES - count) / 2 + k;
      if (row >= 0 && row < LINES && COLS > 0) mvaddnstr(row, col, lines[k].c_str(), COLS < width ? COLS : width);
    }
    curs_set(0);
    cursor_visibility = 0;
    refresh();
    notice_shown = true;
  }

  void present(const ScreenMemory& screen) {
    if (too_small) {
      if (!notice_shown) show_notice();
      return;
    }
    const ScreenMemory::Bytes& now = screen.bytes();
    bool changed = false;
    size_t end = static_cast<size_t>(rows_shown) * screen_columns * 2;
    for (size_t k = 0; k < end; k += 2) {
      if (shown_valid && now[k] == shown[k] && now[k + 1] == shown[k + 1]) continue;
      int cell = static_cast<int>(k / 2);
      draw_cell(cell / screen_columns, cell % screen_columns, now[k], now[k + 1]);
      shown[k] = now[k];
      shown[k + 1] = now[k + 1];
      changed = true;
    }
    shown_valid = true;
    if (!changed && !cursor_dirty) return;
    show_cursor();
    cursor_dirty = false;
    refresh();
  }

  // A new size: everything is drawn afresh, centred in a larger terminal and without the
  // bottom row in a 24-row one, or the notice while the terminal is too small.
  void resize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
      resizeterm(ws.ws_row, ws.ws_col);
    too_small = LINES < least_rows || COLS < screen_columns;
    input.set_dropping(too_small);
    rows_shown = LINES < screen_rows ? LINES : screen_rows;
    top = too_small ? 0 : (LINES - rows_shown) / 2;
    left = too_small ? 0 : (COLS - screen_columns) / 2;
    notice_shown = false;
    shown_valid = false;
    cursor_dirty = true;
    cursor_visibility = -1;
    erase();
    clearok(curscr, TRUE);
  }

  void end_on_signal() const {
    if (int sig = signals.stop_signal()) throw ConsoleClosed{ConsoleClosed::Reason::signal, sig};
  }

  // Waits up to `timeout_ms` (-1: for ever) for input, a signal or a resize, and takes
  // what came. Throws when a signal or Ctrl+C asks the reader to stop.
  void wait(const ScreenMemory& screen, int timeout_ms) {
    end_on_signal();
    pollfd fds[2] = {{keyboard_fd, POLLIN, 0}, {signals.wake_fd(), POLLIN, 0}};
    int ready = poll(fds, 2, timeout_ms);
    if (ready < 0 && errno != EINTR) throw ConsoleClosed{ConsoleClosed::Reason::terminal_gone};
    if (fds[1].revents) signals.drain();
    end_on_signal();
    if (fds[0].revents) input.read_from(keyboard_fd);
    input.settle();
    bool redraw = signals.take_resize();
    if ((input.take_suspend() || signals.take_suspend()) && signals.can_stop()) {
      suspend();
      redraw = true;
    }
    // Stopped from outside (SIGSTOP) and continued: the screen may hold anything now.
    if (signals.take_continued()) redraw = true;
    if (redraw) {
      resize();
      present(screen);
    }
  }

  // Waits until a key is buffered or the Esc wait runs out, whichever comes first.
  void wait_for_key(const ScreenMemory& screen) {
    present(screen);
    wait(screen, input.wait_ms());
  }
};

std::unique_ptr<TerminalConsole> TerminalConsole::open(bool force_mono, std::string& error) {
  if (!isatty(STDOUT_FILENO)) {
    error = "standard output is not a terminal; use --keys LIST to run without one";
    return nullptr;
  }
  auto state = std::make_unique<State>();
  // Keys come from the terminal itself, so that standard input can carry the book.
  state->keyboard_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (state->keyboard_fd >= 0) state->keyboard = fdopen(state->keyboard_fd, "r");
  if (!state->keyboard) {
    if (state->keyboard_fd >= 0) close(state->keyboard_fd);
    error = "there is no terminal to read keys from; use --keys LIST to run without one";
    return nullptr;
  }
  std::setlocale(LC_CTYPE, "");
  bool utf8 = locale_is_utf8();
  state->type = look_up_terminal();
  if (!state->type.refusal.empty()) {
    error = state->type.refusal;
    return nullptr;
  }
  // Before curses starts, so that it leaves these signals to us.
  if (!state->signals.install(error)) return nullptr;
  state->take_over();
  state->term = newterm(nullptr, stdout, state->keyboard);
  if (!state->term) {
    if (state->type.alternate_screen) send_to_terminal(wheel_as_before);
    send_to_terminal(state->type.cursor_restore);
    error = "cannot take over the terminal";
    return nullptr;
  }
  // Every key comes as a keystroke, Ctrl+S and Ctrl+Q too; Ctrl+C and Ctrl+Z are then
  // answered by the console itself, as the terminal's own signal keys would be.
  raw();
  noecho();
  nonl();
  typeahead(-1);
  keypad(stdscr, TRUE);  // the keypad's application mode: its keys send their own codes
  bool mono = force_mono || no_color_asked() || !has_colors() || start_color() == ERR;
  state->palette = palette_for(mono ? 0 : COLORS, mono);
  if (state->palette != Palette::mono) {
    state->pairs.fill(-1);
    if (COLOR_PAIRS > pair_slots) {
      // Pair 0 stays the terminal's own colours, for the margin of a larger terminal;
      // every attribute of the screen has a pair of its own.
      use_default_colors();
    } else {
      // A terminal of 64 pairs needs every one for the PC's 64 colour pairs: pair 0 is
      // light grey on black, and so is the margin.
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      state->pairs[static_cast<size_t>(pair_slot(0x07, state->palette))] = 0;
    }
  }
  for (unsigned b = 0; b < 256; ++b) state->glyphs[b] = glyph_for(static_cast<uint8_t>(b), utf8, state->type.c1_line_letters);

  auto console = std::unique_ptr<TerminalConsole>(new TerminalConsole(std::move(state)));
  // Until the reader draws, the screen is blank in light grey, as the scripted console's.
  auto& cells = console->screen().bytes();
  for (size_t k = 0; k < cells.size(); k += 2) {
    cells[k] = ' ';
    cells[k + 1] = 0x07;
  }
  // Nothing is drawn yet: the reader's first wait for a key draws its own screen whole,
  // and painting the blank one first would only double the work of the start.
  console->state_->resize();
  return console;
}

TerminalConsole::TerminalConsole(std::unique_ptr<State> state) : state_(std::move(state)) {}
TerminalConsole::~TerminalConsole() = default;

uint8_t TerminalConsole::video_mode() {
  return state_->palette == Palette::mono ? mono_video_mode : colour_video_mode;
}

// The user's own screen cannot be read back from a terminal: the reader keeps the one
// it shows, and the alternate screen gives the user's back at exit.
uint16_t TerminalConsole::cursor_pos() { return state_->cursor_pos; }
uint16_t TerminalConsole::cursor_shape() { return state_->cursor_shape; }

void TerminalConsole::set_cursor_shape(uint16_t shape) {
  state_->cursor_shape = shape;
  state_->cursor_dirty = true;
}

void TerminalConsole::set_cursor_pos(uint16_t pos) {
  state_->cursor_pos = pos;
  state_->cursor_dirty = true;
}

void TerminalConsole::bell() {
  present();
  beep();
}

bool TerminalConsole::key_waiting() {
  state_->present(screen());
  if (state_->input.empty()) state_->wait(screen(), 0);
  return !state_->input.empty();
}

KeyEvent TerminalConsole::read_key() {
  while (state_->input.empty()) state_->wait_for_key(screen());
  return state_->input.take();
}

void TerminalConsole::idle() {
  if (state_->input.empty()) state_->wait_for_key(screen());
}

void TerminalConsole::present() { state_->present(screen()); }

}  // namespace quire
