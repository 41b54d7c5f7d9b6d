#include "quire/scripted_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/key_list.h"
#include "host/screen_dump.h"
#include "host/scripted_console.h"
#include "reader/reader.h"

namespace quire {

namespace {

constexpr int usage_error = 2;
constexpr size_t screen_file_with_cursor = screen_bytes + 4;

int fail(const std::string& message) {
  std::cerr << "quire: " << message << "\n";
  return usage_error;
}

// The user's screen for --keys: 4,000 bytes of cells, optionally the cursor behind them.
// One byte more than the largest screen is read at most, so that a file too large (or a
// device that never ends) is refused without being read whole.
bool read_user_screen(const std::string& path, ScriptedConsole& console, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> bytes(screen_file_with_cursor + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (bytes.size() > screen_file_with_cursor) {
    error = path + ": a screen is 4000 or 4004 bytes; this file holds more";
    return false;
  }
  if (bytes.size() != screen_bytes && bytes.size() != screen_file_with_cursor) {
    error = path + ": a screen is 4000 or 4004 bytes, not " + std::to_string(bytes.size());
    return false;
  }
  ScreenMemory::Bytes cells;
  std::copy_n(bytes.begin(), screen_bytes, cells.begin());
  uint16_t pos = 0, shape = 0x0607;
  if (bytes.size() == screen_file_with_cursor) {
    pos = static_cast<uint16_t>(bytes[4000] | bytes[4001] << 8);
    shape = static_cast<uint16_t>(bytes[4002] | bytes[4003] << 8);
  }
  console.set_user_screen(cells, pos, shape);
  return true;
}

// The dump reaches its reader whole, or the run is a failure: a full disk or a closed
// output must not pass for a screen printed.
bool write_dump(const std::string& out, std::string& error) {
  size_t written = std::fwrite(out.data(), 1, out.size(), stdout);
  if (written == out.size() && std::fflush(stdout) == 0) return true;
  error = std::string("cannot write the screen dump: ") + std::strerror(errno);
  return false;
}

}  // namespace

int run_scripted(const Options& o, VolumeShelf& book, PrinterPorts& ports) {
  // The cells hold the book's own bytes, which a terminal would read as control sequences.
  if (o.dump == DumpFormat::cells && isatty(STDOUT_FILENO))
    return fail("--dump cells writes raw screen bytes: redirect standard output to a file or a pipe");
  KeyList keys = parse_key_list(*o.keys, book_code_page(book.shown()));
  if (!keys.error.empty()) return fail(keys.error);
  ScriptedConsole console(KeyScript(keys.runs), o.mono ? mono_video_mode : colour_video_mode);
  std::string error;
  if (o.screen_path && !read_user_screen(*o.screen_path, console, error)) return fail(error);
  SaveArea save_area;
  Context ctx{book.shown(), console, ports, save_area};
  ctx.shelf = book.for_reader();
  // When the keys run out while the reader waits for one more, it returns with the
  // screen as it is, and that is the screen shown.
  run_reader(ctx, o.tail);
  std::string out = o.dump == DumpFormat::text
                        ? dump_text(console.screen(), book_code_page(book.shown()))
                        : dump_cells(console.screen(), console.cursor_pos(), console.cursor_shape());
  if (!write_dump(out, error)) return fail(error);
  return 0;
}

}  // namespace quire
