#include "quire/book_run.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "quire/reading_state.h"
#include "quire/scripted_run.h"
#include "terminal/console.h"
#include "quire/volume_shelf.h"
#include "reader/command_tail.h"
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

// The volume a document read one by one must have laid out before its first screen:
// the one its chapter number names, or the one its reader left it in.
unsigned volume_to_open(const std::string& tail, const std::optional<ReadingPlace>& place,
                        const VolumeBuilder& builder) {
  if (std::optional<uint32_t> number = scan_command_tail_wide(tail); number && *number != 0)
    return builder.volume_of_chapter(*number);
  return place ? place->volume : 0;
}

int run_terminal(const Options& o, std::vector<BookImage>& volumes, PrinterPorts& ports, unsigned first,
                 VolumeBuilder* builder) {
  // The builder wakes the console's wait for a key as each volume comes, once there is
  // a console to wake.
  std::atomic<bool> console_open{false};
  std::optional<KeptPlace> kept_place;
  if (builder) {
    builder->start([&console_open] {
      if (console_open.load(std::memory_order_acquire)) TerminalConsole::wake();
    });
    builder->wait_for(1);
    if (builder->built() == 0) {
      std::cerr << builder->problems();
      return usage_error;
    }
    // A document read one by one is known by its first volume, which names the whole
    // document: its mark and its title's count of volumes come from all of it.
    kept_place = recall(o, {builder->volumes().front()}, false);
    builder->wait_for(volume_to_open(o.tail, kept_place->place, *builder) + 1);
  } else {
    kept_place = recall(o, volumes, first != 0);
  }
  KeptPlace& kept = *kept_place;
  std::vector<BookImage>& shelved = builder ? builder->volumes() : volumes;
  std::string error;
  std::unique_ptr<TerminalConsole> console = TerminalConsole::open(o.mono, book_code_page(shelved[first]), error);
  if (!console) {
    std::cerr << "quire: " << error << "\n";
    return usage_error;
  }
  console_open.store(true, std::memory_order_release);
  VolumeShelf shelf(shelved, first, builder);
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
  // The rest of the book is not needed now, and the console it wakes is about to close.
  console_open.store(false, std::memory_order_release);
  if (builder) builder->stop();
  console.reset();  // the terminal is the user's again before the file is written
  std::string why;
  if (kept.folder && !remember_place(*kept.folder, kept.book, place, &why, kept.book_before))
    std::cerr << "quire: where the book was left cannot be kept: " << why << "\n";
  if (!first_signal) first_signal = TerminalConsole::ending_signal_waiting();
  return final_status(closed, first_signal);
}

}  // namespace

int run_book(const Options& o, std::vector<BookImage>& volumes, PrinterPorts& ports, unsigned first,
             VolumeBuilder* builder) {
  if (o.keys) {
    // Everything is read before the first key, so that what a key list shows never
    // depends on timing.
    if (builder) {
      builder->wait_for(~0u);
      volumes = std::move(builder->volumes());
      volumes.resize(builder->built());
    }
    VolumeShelf shelf(volumes, first);
    return run_scripted(o, shelf, ports);
  }
  return run_terminal(o, volumes, ports, first, builder);
}

}  // namespace quire
