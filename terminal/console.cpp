#include "terminal/console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "host/attribute_colours.h"
#include "terminal/glyphs.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/signals.h"
#include "terminal/type.h"
#include "screen/code_page.h"

namespace quire {

namespace {

// Without the screen's bottom row (the frame's foot and the key help) the book can
// still be read; with less it cannot.
constexpr int least_rows = screen_rows - 1;

std::string too_small_notice(int rows, int columns) {
  return "quire needs a terminal of at least " + std::to_string(screen_columns) + "x" +
         std::to_string(least_rows) + "; this one is " + std::to_string(columns) + "x" + std::to_string(rows);
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The locale's bytes for `c`; none where it has none, or where one is 0x80-0x9F, a C1
// control to many terminals (0x9B starts a sequence as Esc [ does).
size_t locale_bytes(wchar_t c, bool utf8, char* out) {
  std::mbstate_t state{};
  size_t n = std::wcrtomb(out, c, &state);
  if (n == static_cast<size_t>(-1)) return 0;
  if (!utf8)
    for (size_t k = 0; k < n; ++k) {
      auto b = static_cast<unsigned char>(out[k]);
      if (b >= 0x80 && b <= 0x9F) return 0;
    }
  return n;
}

GlyphBytes glyph_for(uint8_t byte, CodePage page, bool utf8, const std::string& c1_line_letters,
                     const TerminalOutput& out) {
  char32_t glyph = code_page_glyph(page, byte);
  GlyphBytes g;
  char buf[MB_LEN_MAX];
  if (utf8 || glyph >= 0x80) {
    size_t n = locale_bytes(static_cast<wchar_t>(glyph), utf8, buf);
    if (n > 0 && n <= g.bytes.size()) {
      std::memcpy(g.bytes.data(), buf, n);
      g.size = static_cast<uint8_t>(n);
      return g;
    }
  }
  GlyphFallback fallback = glyph_fallback(byte, page);
  // Some terminal descriptions draw a line-drawing letter with a byte 0x80-0x9F
  // (pcansi's pound sign is 0x9C): the ASCII stand-in is safer there.
  char drawn = fallback.line_drawing && c1_line_letters.find(fallback.line_drawing) == std::string::npos
                   ? out.line_letter(fallback.line_drawing)
                   : 0;
  g.bytes[0] = drawn ? drawn : fallback.ascii;
  g.size = 1;
  g.line_drawing = drawn != 0;
  return g;
}

// Set from the thread that read the whole book, taken by the console's next wait.
std::atomic<bool> whole_book_ready{false};

bool no_color_asked() {
  const char* v = std::getenv("NO_COLOR");
  return v && *v;
}

}  // namespace

struct TerminalConsole::State {
  int keyboard_fd = -1;  // the controlling terminal, whatever standard input is
  TerminalType type;
  TerminalSignals signals;
  TerminalOutput out;
  termios modes{};  // the user's
  bool taken = false;

  bool too_small = false;
  bool notice_shown = false;
  int lines = screen_rows, columns = screen_columns;
  int rows_shown = screen_rows;

  uint16_t cursor_pos = 0;
  uint16_t cursor_shape = 0x0607;

  explicit State(CodePage page) : input(page) {}

  bool utf8 = true;  // the locale's
  Palette palette = Palette::mono;

  // The book's screen bytes drawn, and its keys typed, in `page`.
  void use_page(CodePage page) {
    std::array<GlyphBytes, 256> glyphs{};
    for (unsigned b = 0; b < 256; ++b)
      glyphs[b] = glyph_for(static_cast<uint8_t>(b), page, utf8, type.c1_line_letters, out);
    // A terminal of 64 colour pairs or fewer may have no colours of its own to fall back
    // on: its margin is light grey on black, as the screen's blank is.
    out.set_look(palette, glyphs, out.colour_pairs() > pair_slots);
    input.set_page(page);
  }

  TerminalInput input;
  // The keys of the command under way, and those to give again after a hand-over.
  std::vector<KeyEvent> command_keys;
  std::deque<KeyEvent> again;
  bool any_key = false;

  ~State() {
    if (taken) give_back();
    if (keyboard_fd >= 0) ::close(keyboard_fd);
  }

  // The terminal as the user had it: modes, screen, cursor. Not where quire is no longer
  // in the foreground: the terminal is someone else's now, and the shell that has it
  // keeps its own modes.
  void give_back() {
    taken = false;
    if (!TerminalSignals::in_foreground(keyboard_fd)) return;
    out.give_back(type.alternate_screen);
    out.flush(STDOUT_FILENO);
    tcsetattr(keyboard_fd, TCSADRAIN, &modes);
  }

  // Every key comes as a keystroke, Ctrl+S and Ctrl+Q too; Ctrl+C and Ctrl+Z are then
  // answered by the console itself, as the terminal's own signal keys would be. Line
  // feeds move the cursor down only.
  // A quire started in the background (`quire &`) waits, stopped, for the foreground;
  // false when an ending signal came first, and the terminal was not touched.
  bool take_over() {
    if (!signals.wait_for_foreground(keyboard_fd)) return false;
    termios raw = modes;
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR));
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ISIG | IEXTEN | ECHO | ECHONL));
    raw.c_oflag &= static_cast<tcflag_t>(~(ONLCR | OCRNL | ONLRET));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(keyboard_fd, TCSADRAIN, &raw);
    // Queued with the first screen, so that the start is one write.
    out.take_over(type.alternate_screen);
    taken = true;
    return true;
  }

  // Ctrl+Z or SIGTSTP: the shell gets the terminal until quire is continued, and then
  // everything is drawn afresh, at whatever size the terminal has by then.
  void suspend() {
    give_back();
    signals.stop_here();
    take_back();
  }

  // After a stop: continued in the background (bg), quire waits for the foreground again.
  void take_back() {
    if (!take_over()) end_on_signal();
  }

  // Centred; on a terminal too narrow for one line, the two halves of the notice on two.
  void show_notice() {
    std::string notice = too_small_notice(lines, columns);
    size_t split = notice.find("; ");
    if (static_cast<int>(notice.size()) > columns)
      out.notice(notice.substr(0, split + 1), notice.substr(split + 2));
    else
      out.notice(notice, "");
    out.flush(STDOUT_FILENO);
    notice_shown = true;
  }

  void present(const ScreenMemory& screen) {
    if (!taken) return;
    if (too_small) {
      if (!notice_shown) show_notice();
      return;
    }
    out.update(screen.bytes(), cursor_pos, (cursor_shape & hidden_cursor_shape) != 0);
    out.flush(STDOUT_FILENO);
  }

  // A new size: everything is drawn afresh, centred in a larger terminal and without the
  // bottom row in a 24-row one, or the notice while the terminal is too small.
  void resize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      lines = ws.ws_row;
      columns = ws.ws_col;
    }
    too_small = lines < least_rows || columns < screen_columns;
    input.set_dropping(too_small);
    rows_shown = lines < screen_rows ? lines : screen_rows;
    int top = too_small ? 0 : (lines - rows_shown) / 2;
    int left = too_small ? 0 : (columns - screen_columns) / 2;
    out.place(lines, columns, top, left, rows_shown);
    notice_shown = false;
  }
  void end_on_signal() const {
    if (int sig = signals.stop_signal()) throw ConsoleClosed{ConsoleClosed::Reason::signal, sig};
    if (whole_book_ready.exchange(false)) throw ConsoleClosed{ConsoleClosed::Reason::whole_book};
  }

  // Waits up to `timeout_ms` (-1: for ever) for input, a signal or a resize, and takes
  // what came. Throws when a signal or Ctrl+C asks the reader to stop.
  void wait(const ScreenMemory& screen, int timeout_ms) {
    end_on_signal();
    // Stopped and continued in the background (bg): reading the terminal would stop
    // quire again, from where no signal could end it.
    bool lost = !TerminalSignals::in_foreground(keyboard_fd);
    if (lost) take_back();
    pollfd fds[2] = {{keyboard_fd, POLLIN, 0}, {signals.wake_fd(), POLLIN, 0}};
    int ready = poll(fds, 2, timeout_ms);
    if (ready < 0 && errno != EINTR) throw ConsoleClosed{ConsoleClosed::Reason::terminal_gone};
    if (fds[1].revents) signals.drain();
    end_on_signal();
    // Sent to the background while it waited: the next wait stops it before it reads.
    if (fds[0].revents && TerminalSignals::in_foreground(keyboard_fd)) input.read_from(keyboard_fd);
    input.settle();
    // Both are taken, whichever asks: each clears what it holds.
    const bool resized = signals.take_resize();
    const bool repaint = input.take_repaint();
    bool redraw = resized || repaint || lost;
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

std::unique_ptr<TerminalConsole> TerminalConsole::open(bool force_mono, CodePage page, std::string& error) {
  if (!isatty(STDOUT_FILENO)) {
    error = "standard output is not a terminal; use --keys LIST to run without one";
    return nullptr;
  }
  auto state = std::make_unique<State>(page);
  // Keys come from the terminal itself, so that standard input can carry the book.
  state->keyboard_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (state->keyboard_fd < 0 || tcgetattr(state->keyboard_fd, &state->modes) != 0) {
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
  if (!state->out.load()) {
    error = "cannot take over the terminal";
    return nullptr;
  }
  if (!state->signals.install(error)) return nullptr;
  bool mono = force_mono || no_color_asked() || state->out.colours() < 8;
  state->utf8 = utf8;
  state->palette = palette_for(mono ? 0 : state->out.colours(), mono);
  state->use_page(page);
  const bool taken = state->take_over();

  auto console = std::unique_ptr<TerminalConsole>(new TerminalConsole(std::move(state)));
  // Ended while it waited for the foreground: the reader returns at once, the terminal
  // untouched.
  if (!taken) console->close({ConsoleClosed::Reason::signal, console->state_->signals.stop_signal()});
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

int TerminalConsole::hold_ending_signals() { return state_->signals.hold_ending_signals(); }
int TerminalConsole::ending_signal_waiting() { return TerminalSignals::ending_signal_waiting(); }

uint8_t TerminalConsole::video_mode() {
  return state_->out.palette() == Palette::mono ? mono_video_mode : colour_video_mode;
}

// The user's own screen cannot be read back from a terminal: the reader keeps the one
// it shows, and the alternate screen gives the user's back at exit.
uint16_t TerminalConsole::cursor_pos() { return state_->cursor_pos; }
uint16_t TerminalConsole::cursor_shape() { return state_->cursor_shape; }

void TerminalConsole::set_cursor_shape(uint16_t shape) { state_->cursor_shape = shape; }

void TerminalConsole::set_cursor_pos(uint16_t pos) { state_->cursor_pos = pos; }

void TerminalConsole::bell() {
  present();
  state_->out.bell();
  state_->out.flush(STDOUT_FILENO);
}

// The terminal's own code raises ConsoleClosed where it finds the end (a signal, Ctrl+C,
// a terminal gone); here, at the console's edge, it becomes the console's state, so that
// the reader returns from its waits on its own.
bool TerminalConsole::key_waiting() {
  if (closed()) return false;
  if (!state_->again.empty()) return true;
  try {
    state_->present(screen());
    if (state_->input.empty()) state_->wait(screen(), 0);
    return !state_->input.empty();
  } catch (const ConsoleClosed& why) {
    close(why);
    return false;
  }
}

KeyEvent TerminalConsole::read_key() {
  if (closed()) return {};
  try {
    KeyEvent key;
    if (!state_->again.empty()) {
      key = state_->again.front();
      state_->again.pop_front();
    } else {
      while (state_->input.empty()) state_->wait_for_key(screen());
      key = state_->input.take();
    }
    state_->command_keys.push_back(key);
    state_->any_key = true;
    return key;
  } catch (const ConsoleClosed& why) {
    close(why);
    return {};
  }
}

void TerminalConsole::idle() {
  if (closed() || !state_->again.empty()) return;
  try {
    if (state_->input.empty()) state_->wait_for_key(screen());
  } catch (const ConsoleClosed& why) {
    close(why);
  }
}

void TerminalConsole::wait_for_news() {
  if (closed()) return;
  try {
    state_->wait_for_key(screen());
  } catch (const ConsoleClosed& why) {
    close(why);
  }
}

void TerminalConsole::wake() { TerminalSignals::wake(); }

void TerminalConsole::hand_over_to_whole_book() {
  whole_book_ready.store(true);
  TerminalSignals::wake();
}

bool TerminalConsole::open_for_whole_book() {
  const std::optional<ConsoleClosed> why = why_closed();
  if (!why || why->reason != ConsoleClosed::Reason::whole_book) return false;
  open_again();
  state_->again.insert(state_->again.begin(), state_->command_keys.begin(), state_->command_keys.end());
  state_->command_keys.clear();
  return true;
}

bool TerminalConsole::any_key_read() const { return state_->any_key; }

void TerminalConsole::use_code_page(CodePage page) {
  state_->use_page(page);
  state_->resize();  // every cell drawn again, in the page's glyphs
}

void TerminalConsole::command_begins(const std::optional<KeyEvent>& held) {
  state_->command_keys.clear();
  if (held) state_->command_keys.push_back(*held);
}

void TerminalConsole::present() { state_->present(screen()); }

}  // namespace quire
