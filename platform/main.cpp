// quire's entry: the command line, the book, the console, and the reader's run.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "books/builtin_book.h"
#include "core/command_line.h"
#include "core/reader.h"
#include "image/book_loader.h"
#include "platform/key_names.h"
#include "platform/port_targets.h"
#include "platform/screen_dump.h"
#include "platform/scripted_console.h"
#include "platform/terminal_console.h"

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

// The user's screen for --keys: 4,000 bytes of cells, optionally the cursor behind them.
bool read_user_screen(const std::string& path, quire::ScriptedConsole& console, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && !in) {
    error = path + ": cannot be read";
    return false;
  }
  if (bytes.size() != quire::screen_bytes && bytes.size() != quire::screen_bytes + 4) {
    error = path + ": a screen is 4000 or 4004 bytes, not " + std::to_string(bytes.size());
    return false;
  }
  quire::ScreenMemory::Bytes cells;
  std::copy_n(bytes.begin(), quire::screen_bytes, cells.begin());
  uint16_t pos = 0, shape = 0x0607;
  if (bytes.size() == quire::screen_bytes + 4) {
    pos = static_cast<uint16_t>(bytes[4000] | bytes[4001] << 8);
    shape = static_cast<uint16_t>(bytes[4002] | bytes[4003] << 8);
  }
  console.set_user_screen(cells, pos, shape);
  return true;
}

int run_scripted(const quire::Options& o, quire::ProgramImage& image, quire::TargetPorts& ports) {
  quire::KeyList keys = quire::parse_key_list(*o.keys);
  if (!keys.error.empty()) return fail(keys.error);
  quire::ScriptedConsole console(std::move(keys.keys),
                                 o.mono ? quire::mono_video_mode : quire::colour_video_mode);
  std::string error;
  if (o.screen_path && !read_user_screen(*o.screen_path, console, error)) return fail(error);
  quire::SaveArea save_area;
  quire::Context ctx{image, console, ports, save_area};
  try {
    quire::run_reader(ctx, o.tail);
  } catch (const quire::ConsoleClosed&) {
    // The keys ran out while the reader waited for one more: show the screen as it is.
  }
  std::string out = o.dump == quire::DumpFormat::text
                        ? quire::dump_text(console.screen())
                        : quire::dump_cells(console.screen(), console.cursor_pos(), console.cursor_shape());
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

int run_terminal(const quire::Options& o, quire::ProgramImage& image, quire::TargetPorts& ports) {
  std::string error;
  std::unique_ptr<quire::TerminalConsole> console = quire::TerminalConsole::open(o.mono, error);
  if (!console) return fail(error);
  quire::SaveArea save_area;
  quire::Context ctx{image, *console, ports, save_area};
  try {
    quire::run_reader(ctx, o.tail);
  } catch (const quire::ConsoleClosed& closed) {
    // Ctrl+C, a signal or a lost terminal: leave through the reader's own exit.
    quire::exit_program(ctx);
    return status_after(closed);
  }
  return 0;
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
  return o.keys ? run_scripted(o, book.image, ports) : run_terminal(o, book.image, ports);
}
