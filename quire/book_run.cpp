#include "quire/book_run.h"

#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "quire/reading_state.h"
#include "quire/scripted_run.h"
#include "terminal/console.h"
#include "quire/volume_shelf.h"
#include "reader/reader.h"

namespace quire {

namespace {

constexpr int usage_error = 2;

// As shells report a program a signal ended: 128 and the signal's number. Ctrl+C is the
// terminal's interrupt, and a terminal that is gone has hung up.
int status_after(const ConsoleClosed& closed) {
  switch (closed.reason) {
    case ConsoleClosed::Reason::signal: return 128 + closed.signal;
    case ConsoleClosed::Reason::interrupt_key: return 128 + SIGINT;
    case ConsoleClosed::Reason::terminal_gone: return 128 + SIGHUP;
    case ConsoleClosed::Reason::keys_exhausted: break;
  }
  return 0;
}

// Where the book was left, if quire keeps such things here. The book's identity is
// taken from its bytes before the run writes its state into them; a place kept under the
// identity quire gave books before is found too.
struct KeptPlace {
  std::optional<std::string> folder;
  std::string book;
  std::string book_before;  // the same book's identity as quire took it before
  std::optional<ReadingPlace> place;
};

KeptPlace recall(const Options& o, const std::vector<BookImage>& volumes, bool volume_named) {
  KeptPlace kept{reading_state_folder(), {}, {}, {}};
  if (!kept.folder) return kept;
  kept.book = book_identity(volumes);
  kept.book_before = loaded_identity(volumes);
  if (o.from_start || volume_named) return kept;
  kept.place = recall_place(*kept.folder, kept.book);
  if (!kept.place) kept.place = recall_place(*kept.folder, kept.book_before);
  return kept;
}

// The status a run ends with: what ended the reader, else a signal that came while it
// was leaving.
int final_status(const std::optional<ConsoleClosed>& closed, int later_signal) {
  if (closed) return status_after(*closed);
  return later_signal ? 128 + later_signal : 0;
}

int run_terminal(const Options& o, std::vector<BookImage>& volumes, PrinterPorts& ports, unsigned first) {
  KeptPlace kept = recall(o, volumes, first != 0);
  std::string error;
  std::unique_ptr<TerminalConsole> console = TerminalConsole::open(o.mono, book_code_page(volumes[first]), error);
  if (!console) {
    std::cerr << "quire: " << error << "\n";
    return usage_error;
  }
  VolumeShelf shelf(volumes, first);
  SaveArea save_area;
  Context ctx{shelf.shown(), *console, ports, save_area};
  ctx.shelf = shelf.for_reader();
  run_reader(ctx, o.tail, kept.place ? &*kept.place : nullptr);
  // From here no signal can end quire before the place is kept and the terminal given
  // back: those that come wait, and the first one says the status.
  int first_signal = console->hold_ending_signals();
  const std::optional<ConsoleClosed> closed = console->why_closed();
  // Ctrl+C, a signal or a lost terminal: leave through the reader's own exit.
  if (closed) exit_program(ctx);
  const ReadingPlace place = reading_place(ctx);
  console.reset();  // the terminal is the user's again before the file is written
  std::string why;
  if (kept.folder && !remember_place(*kept.folder, kept.book, place, &why, kept.book_before))
    std::cerr << "quire: where the book was left cannot be kept: " << why << "\n";
  if (!first_signal) first_signal = TerminalConsole::ending_signal_waiting();
  return final_status(closed, first_signal);
}

}  // namespace

int run_book(const Options& o, std::vector<BookImage>& volumes, PrinterPorts& ports, unsigned first) {
  if (o.keys) {
    VolumeShelf shelf(volumes, first);
    return run_scripted(o, shelf, ports);
  }
  return run_terminal(o, volumes, ports, first);
}

}  // namespace quire
