#include "quire/book_run.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "quire/place_in_whole.h"
#include "quire/reading_state.h"
#include "quire/scripted_run.h"
#include "terminal/console.h"
#include "quire/volume_shelf.h"
#include "quire/whole_reading.h"
#include "reader/command_tail.h"
#include "reader/reader.h"
#include "views/volumes.h"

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
    case ConsoleClosed::Reason::keys_exhausted:
    case ConsoleClosed::Reason::whole_book: break;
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

// The console's wait for a key wakes as each volume comes, once there is a console.
struct ConsoleWaker {
  std::atomic<bool> open{false};
  void operator()() const {
    if (open.load(std::memory_order_acquire)) TerminalConsole::wake();
  }
};

// The end of a run on the terminal: from here no signal can end quire before the place
// is kept and the terminal given back; those that come wait, and the first one says the
// status. Without a kept place (a book not known yet) nothing is written.
int leave(Context& ctx, std::unique_ptr<TerminalConsole>& console, ConsoleWaker& waker, VolumeBuilder* builder,
          const KeptPlace* kept) {
  int first_signal = console->hold_ending_signals();
  const std::optional<ConsoleClosed> closed = console->why_closed();
  // Ctrl+C, a signal or a lost terminal: leave through the reader's own exit.
  if (closed) exit_program(ctx);
  const ReadingPlace place = reading_place(ctx);
  // The rest of the book is not needed now, and the console it wakes is about to close.
  waker.open.store(false, std::memory_order_release);
  if (builder) builder->stop();
  console.reset();  // the terminal is the user's again before the file is written
  std::string why;
  if (kept && kept->folder && !remember_place(*kept->folder, kept->book, place, &why, kept->book_before))
    std::cerr << "quire: where the book was left cannot be kept: " << why << "\n";
  if (!first_signal) first_signal = TerminalConsole::ending_signal_waiting();
  return final_status(closed, first_signal);
}

// The book's place for the reader that takes over from another run: where the user left
// it, or where the book says.
struct TakingOver {
  const ProgramImage* taken_by = nullptr;  // the run that took the screen
  std::optional<ReadingPlace> place;
};

// The reader on the book's volumes, on an open console, to its end. A book read one by
// one waits first for the volume it opens in.
int run_on_console(const Options& o, std::unique_ptr<TerminalConsole>& console, ConsoleWaker& waker,
                   std::vector<BookImage>& volumes, PrinterPorts& ports, unsigned first, VolumeBuilder* builder,
                   KeptPlace& kept, SaveArea& save_area, const TakingOver& over = {}) {
  std::optional<ReadingPlace> start = over.taken_by ? over.place : kept.place;
  if (builder) {
    builder->start(std::ref(waker));
    builder->wait_for(volume_to_open(over.taken_by ? std::string() : o.tail, start, *builder) + 1);
  }
  std::vector<BookImage>& shelved = builder ? builder->volumes() : volumes;
  VolumeShelf shelf(shelved, first, builder);
  Context ctx{shelf.shown(), *console, ports, save_area};
  ctx.shelf = shelf.for_reader();
  run_reader(ctx, over.taken_by ? std::string_view() : std::string_view(o.tail), start ? &*start : nullptr,
             over.taken_by);
  return leave(ctx, console, waker, builder, &kept);
}

// A large document: its beginning is read at once, the whole behind it; once the whole
// is ready the reader hands over to it at the same place, doing again the command it was
// in, or opens where the book was left when no key was typed yet.
int run_from_beginning(const Options& o, std::vector<BookImage>& beginning, PrinterPorts& ports, WholeReading& whole) {
  whole.start(&TerminalConsole::wake, &TerminalConsole::hand_over_to_whole_book);
  std::string error;
  std::unique_ptr<TerminalConsole> console = TerminalConsole::open(o.mono, book_code_page(beginning.front()), error);
  if (!console) {
    std::cerr << "quire: " << error << "\n";
    return usage_error;
  }
  ConsoleWaker waker;
  waker.open.store(true, std::memory_order_release);
  SaveArea save_area;
  VolumeShelf shelf(beginning, 0, &whole);
  Context ctx{shelf.shown(), *console, ports, save_area};
  ctx.shelf = shelf.for_reader();
  run_reader(ctx, o.tail);
  if (!console->open_for_whole_book()) return leave(ctx, console, waker, nullptr, nullptr);
  const ReadingPlace at = reading_place(ctx);
  OpenedBook book = whole.take();
  VolumeBuilder* builder = book.builder.get();
  if (!book.error.empty() || (builder && builder->built() == 0)) {
    // The whole document is not a book after all (a byte no text holds, a volume that
    // cannot be laid out): said once the screen is the user's again.
    exit_program(ctx);
    console.reset();
    std::cerr << book.said;
    if (builder && book.error.empty()) std::cerr << builder->problems();
    else std::cerr << "quire: " << book.error << "\n";
    return usage_error;
  }
  std::vector<BookImage>& volumes = builder ? builder->volumes() : book.volumes;
  const unsigned built = builder ? builder->built() : static_cast<unsigned>(volumes.size());
  // The beginning chose its code page from its own characters; the whole may choose another.
  if (book_code_page(volumes.front()) != book_code_page(beginning.front()))
    console->use_code_page(book_code_page(volumes.front()));
  // The figure of how far the reading has come goes on from where the beginning's left it.
  if (builder) builder->count_from(whole.percent());
  KeptPlace kept = recall(o, {volumes.front()}, false);
  TakingOver over{&ctx.image, place_in_whole(shelf, at, volumes, built)};
  if (kept.place && !console->any_key_read()) over.place = kept.place;
  const int status = run_on_console(o, console, waker, volumes, ports, 0, builder, kept, save_area, over);
  // What quire says of the whole document, now that the screen is the user's.
  std::cerr << book.said;
  return status;
}

int run_terminal(const Options& o, std::vector<BookImage>& volumes, PrinterPorts& ports, unsigned first,
                 VolumeBuilder* builder) {
  ConsoleWaker waker;
  KeptPlace kept;
  if (builder) {
    builder->wait_for(1);
    if (builder->built() == 0) {
      std::cerr << builder->problems();
      return usage_error;
    }
    // A document read one by one is known by its first volume, which names the whole
    // document: its mark and its title's count of volumes come from all of it.
    kept = recall(o, {builder->volumes().front()}, false);
  } else {
    kept = recall(o, volumes, first != 0);
  }
  std::vector<BookImage>& shelved = builder ? builder->volumes() : volumes;
  std::string error;
  std::unique_ptr<TerminalConsole> console = TerminalConsole::open(o.mono, book_code_page(shelved[first]), error);
  if (!console) {
    std::cerr << "quire: " << error << "\n";
    return usage_error;
  }
  waker.open.store(true, std::memory_order_release);
  SaveArea save_area;
  return run_on_console(o, console, waker, volumes, ports, first, builder, kept, save_area);
}

}  // namespace

int run_book(const Options& o, std::vector<BookImage>& volumes, PrinterPorts& ports, unsigned first,
             VolumeBuilder* builder, WholeReading* whole) {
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
  if (whole) return run_from_beginning(o, volumes, ports, *whole);
  return run_terminal(o, volumes, ports, first, builder);
}

}  // namespace quire
