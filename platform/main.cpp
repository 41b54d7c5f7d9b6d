// quire's entry: the command line, the book, the console, and the reader's run.
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "books/builtin_book.h"
#include "host/book_loader.h"
#include "platform/book_run.h"
#include "platform/command_line.h"
#include "platform/port_targets.h"

namespace {

constexpr int usage_error = 2;

int fail(const std::string& message) {
  std::cerr << "quire: " << message << "\n";
  return usage_error;
}

// A program made by quire-bind carries its book behind quire's own code; plain quire
// reads its user's guide.
quire::LoadedBook own_book() {
  if (std::optional<quire::LoadedBook> carried = quire::load_carried_book("/proc/self/exe"))
    return std::move(*carried);
  return quire::load_book_bytes(quire::builtin_book());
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
  quire::LoadedBook book = o.book_path ? quire::load_book_file(*o.book_path) : own_book();
  if (!book.error.empty()) return fail(book.error);
  quire::TargetPorts ports(o.port_targets, o.print_timeout);
  std::vector<quire::BookImage> volumes;
  volumes.push_back(std::move(book.image));
  return quire::run_book(o, volumes, ports);
}
