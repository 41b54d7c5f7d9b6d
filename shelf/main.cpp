// quire's entry: the command line, the book, the console, and the reader's run.
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/port_targets.h"
#include "platform/scripted_run.h"
#include "platform/terminal_console.h"
#include "reader/reader.h"
#include "shelf/opened_book.h"

namespace {

constexpr int usage_error = 2;

// As shells report a program a signal ended: 128 and the signal's number. Ctrl+C is the
// terminal's interrupt, and a terminal that is gone has hung up.
int status_after(const quire::ConsoleClosed& closed) {
  switch (closed.reason) {
    case quire::ConsoleClosed::Reason::signal: return 128 + closed.signal;
    case quire::ConsoleClosed::Reason::interrupt_key: return 128 + SIGINT;
    case quire::ConsoleClosed::Reason::terminal_gone: return 128 + SIGHUP;
    case quire::ConsoleClosed::Reason::keys_exhausted: break;
  }
  return 0;
}

int fail(const std::string& message) {
  std::cerr << "quire: " << message << "\n";
  return usage_error;
}

int run_terminal(const quire::Options& o, quire::ProgramImage& image, quire::TargetPorts& ports) {
  std::string error;
  std::unique_ptr<quire::TerminalConsole> console = quire::TerminalConsole::open(o.mono, error);
  if (!console) return fail(error);
  quire::SaveArea save_area;
  quire::Context ctx{image, *console, ports, save_area};
  quire::run_reader(ctx, o.tail);
  if (std::optional<quire::ConsoleClosed> closed = console->why_closed()) {
    // Ctrl+C, a signal or a lost terminal: leave through the reader's own exit.
    quire::exit_program(ctx);
    return status_after(*closed);
  }
  return 0;
}

// The reader reads one volume: the one the book opens at.
int run_book(const quire::Options& o, quire::OpenedBook& book, quire::TargetPorts& ports) {
  quire::BookImage& volume = book.volumes[book.opened];
  return o.keys ? quire::run_scripted(o, volume, ports) : run_terminal(o, volume, ports);
}

}  // namespace

int main(int argc, char** argv) {
  // A printer command that ends before the printout does is a write error, not quire's end.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  quire::ParsedOptions parsed = quire::parse_command_line(args);
  if (!parsed.error.empty()) return fail(parsed.error + " (see quire --help)");
  const quire::Options& o = parsed.options;
  if (o.help) {
    std::cout << quire::usage_text("quire");
    return 0;
  }
  if (o.version) {
    std::cout << "quire " QUIRE_VERSION_TEXT "\n";
    return 0;
  }
  quire::OpenedBook book = quire::open_book(o);
  // Said before the terminal is taken, where the user still sees it.
  std::cerr << book.said;
  if (!book.error.empty()) return fail(book.error);
  quire::Options run = o;
  run.tail = book.tail;
  quire::TargetPorts ports(o.port_targets, o.print_timeout);
  const int status = run_book(run, book, ports);
  // The screen is the user's again: why a printout failed, where PRINT ERROR could not say.
  for (const std::string& failure : ports.failures()) std::cerr << "quire: " << failure << "\n";
  return status;
}
