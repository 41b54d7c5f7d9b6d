// The DOS program's entry, reached from the start-up code: the book is the program's own
// image, at 0x100 of its segment; the command tail is the program segment prefix's.
//
// A scripted run, for tests, takes its settings from the environment:
//   QUIRE_KEYS    a key list (as quire's --keys), or @PATH of a file holding one
//   QUIRE_DUMP    where the 4,004 bytes of screen and cursor go when the keys run out,
//                 or after the reader has put the user's screen back
//   QUIRE_BEFORE  where the same 4,004 bytes go as they were before start-up
//   QUIRE_LPT1, QUIRE_LPT2, QUIRE_COM1, QUIRE_COM2   `ok` or `fail` (else the BIOS port)
//   QUIRE_PRINT   where the bytes printed to the `ok` ports go
#include <cstdint>
#include <string_view>

#include "platform/dos/bios.h"
#include "platform/dos/dos_console.h"
#include "platform/dos/dos_ports.h"
#include "platform/dos/environment.h"
#include "platform/dos/far_memory.h"
#include "platform/dos/script_keys.h"
#include "reader/reader.h"

extern "C" const uint16_t dos_image_size;

namespace quire::dos {

namespace {

constexpr uint16_t image_offset = 0x100;
constexpr uint16_t tail_length_at = 0x80;
constexpr uint16_t path_size = 80;  // DOS paths are shorter

struct Paths {
  char dump[path_size] = {};
  char before[path_size] = {};
  char print[path_size] = {};
  bool has_dump = false, has_before = false, has_print = false;
};

[[noreturn]] void terminate(uint8_t status) {
  Registers r;
  r.ax = word(0x4C, status);
  interrupt<0x21>(r);
  __builtin_unreachable();
}

[[noreturn]] void refuse(std::string_view what, const char* detail) {
  DosFile err = DosFile::standard_error();
  err.write("quire: ", 7);
  err.write(what.data(), static_cast<uint16_t>(what.size()));
  uint16_t n = 0;
  while (detail[n]) ++n;
  err.write(detail, n);
  err.write("\r\n", 2);
  terminate(2);
}

// Screen memory, then the cursor's position and shape as the BIOS reports them.
// The screen is read from video memory, as the user sees it.
void write_dump(const char* path, DosConsole& console) {
  DosFile out = DosFile::create(path);
  uint8_t row[row_bytes];
  for (uint16_t at = 0; at < screen_bytes; at += row_bytes) {
    for (uint16_t k = 0; k < row_bytes; k += 2) {
      const uint16_t cell = far_word(console.video_segment(), static_cast<uint16_t>(at + k));
      row[k] = low(cell);
      row[k + 1] = high(cell);
    }
    out.write(row, sizeof row);
  }
  const uint16_t pos = console.cursor_pos(), shape = console.cursor_shape();
  const uint8_t cursor[4] = {low(pos), high(pos), low(shape), high(shape)};
  out.write(cursor, sizeof cursor);
}

PortMode port_mode(const Environment& env, std::string_view name) {
  char value[8];
  if (!env.copy(name, value, sizeof value)) return PortMode::bios;
  const std::string_view v(value);
  return v == "ok" ? PortMode::ok : v == "fail" ? PortMode::fail : PortMode::bios;
}

class NoWait final : public PortWait {
 public:
  bool stop_waiting() override { return false; }
};

[[noreturn]] void run(const Environment& env, ScriptKeys* script, const Paths& paths) {
  DosConsole console(script);
  if (paths.has_before) write_dump(paths.before, console);
  DosFile printed = paths.has_print ? DosFile::create(paths.print) : DosFile::none();
  const PortMode modes[4] = {port_mode(env, "QUIRE_LPT1"), port_mode(env, "QUIRE_LPT2"),
                             port_mode(env, "QUIRE_COM1"), port_mode(env, "QUIRE_COM2")};
  DosPorts ports(modes, paths.has_print ? &printed : nullptr);

  auto* own = reinterpret_cast<uint8_t*>(uintptr_t{0});
  ProgramImage image(std::span<uint8_t>(own + image_offset, dos_image_size));
  const uint8_t tail_length = own[tail_length_at];
  const std::string_view tail(reinterpret_cast<const char*>(own + tail_length_at + 1), tail_length);

  SaveArea save_area;
  Context ctx{image, console, ports, save_area};
  run_reader(ctx, tail);
  NoWait no_wait;
  ports.end_printout(no_wait);
  console.present();
  if (script && paths.has_dump) write_dump(paths.dump, console);
  // A scripted run that ran out of keys gives the user's screen back all the same.
  if (console.closed()) exit_program(ctx);
  printed.close();
  terminate(0);
}

}  // namespace

}  // namespace quire::dos

extern "C" [[noreturn]] void dos_main() {
  using namespace quire::dos;
  Environment env;
  Paths paths;
  paths.has_dump = env.copy("QUIRE_DUMP", paths.dump, path_size);
  paths.has_before = env.copy("QUIRE_BEFORE", paths.before, path_size);
  paths.has_print = env.copy("QUIRE_PRINT", paths.print, path_size);

  FarText keys = env.find("QUIRE_KEYS");
  if (!keys.found) run(env, nullptr, paths);
  char list_path[path_size];
  const bool from_file = keys.length > 0 && far_byte(keys.segment, keys.offset) == '@';
  if (from_file && !env.copy("QUIRE_KEYS", list_path, path_size)) refuse("QUIRE_KEYS: ", "the path is too long");
  DosFile list_file = from_file ? DosFile::open_to_read(list_path + 1) : DosFile::none();
  if (from_file && !list_file.is_open()) refuse("QUIRE_KEYS: cannot read ", list_path + 1);
  ListSource source = from_file ? ListSource(static_cast<DosFile&&>(list_file)) : ListSource(keys);
  ScriptKeys script(source);
  char bad[quire::longest_key_item + 1];
  if (!script.check(bad, sizeof bad)) refuse("QUIRE_KEYS: unknown key ", bad);
  run(env, &script, paths);
}
