// quire's entry: the command line, the book, the console, and the reader's run.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "quire/book_run.h"
#include "quire/command_line.h"
#include "host/port_targets.h"
#include "quire/opened_book.h"
#include "quire/whole_reading.h"

namespace {

constexpr int usage_error = 2;

int fail(const std::string& message) {
  std::cerr << "quire: " << message << "\n";
  return usage_error;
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
  // A terminal's first screen waits only for its own volume, or comes from a large
  // document's beginning; --keys reads everything first.
  quire::OpenedBook book = quire::open_book(o, !o.keys, !o.keys);
  // Said before the terminal is taken, where the user still sees it.
  std::cerr << book.said;
  if (!book.error.empty()) return fail(book.error);
  quire::Options run = o;
  run.tail = book.tail;
  int status = 0;
  {
    quire::TargetPorts ports(o.port_targets, o.print_timeout);
    status = quire::run_book(run, book.volumes, ports, static_cast<unsigned>(book.opened), book.builder.get(),
                             book.whole.get());
    // The screen is the user's again: why a printout failed, where PRINT ERROR could not say.
    for (const std::string& failure : ports.failures()) std::cerr << "quire: " << failure << "\n";
  }
  // A reader who left before the whole document was read does not wait for it: quire
  // ends without the destructors the reading thread may still be using.
  if (book.whole && !book.whole->finished()) {
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
  }
  return status;
}
