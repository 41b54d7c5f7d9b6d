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
//   QUIRE_STACK   where the deepest use of the stack goes, in bytes, as decimal text
#include <cstdint>
#include <string_view>

#include "image/dos_segment.h"
#include "platform/dos/bios.h"
#include "platform/dos/dos_console.h"
#include "platform/dos/dos_ports.h"
#include "platform/dos/environment.h"
#include "platform/dos/far_memory.h"
#include "platform/dos/script_keys.h"
#include "reader/reader.h"

extern "C" const uint16_t dos_image_size;
extern "C" const uint8_t dos_constants_at[];  // where the link placed the constants

namespace quire::dos {

namespace {

constexpr uint16_t tail_length_at = 0x80;
constexpr uint16_t path_size = 80;  // DOS paths are shorter
constexpr uint8_t unused_stack = 0x5A;

struct Paths {
  char dump[path_size] = {};
  char before[path_size] = {};
  char print[path_size] = {};
  char stack[path_size] = {};
  bool has_dump = false, has_before = false, has_print = false, has_stack = false;
};

// The program's own image, where DOS loaded it.
class OwnImage final : public ProgramImage {
 public:
  OwnImage() : ProgramImage(std::span<uint8_t>(at(dos_prefix_bytes), dos_image_size)) {}
  static uint8_t* at(uint16_t offset) { return reinterpret_cast<uint8_t*>(uintptr_t{offset}); }
};

uint16_t stack_pointer() {
  uint16_t sp;
  asm volatile("movw %%sp, %w0" : "=r"(sp));
  return sp;
}

[[noreturn]] void terminate(uint8_t status) {
  Registers r;
  r.ax = word(0x4C, status);
  interrupt<0x21>(r);
  __builtin_unreachable();
}

void write_text(DosFile& file, std::string_view text) {
  file.write(text.data(), static_cast<uint16_t>(text.size()));
}

[[noreturn]] void refuse(std::string_view what, std::string_view detail = {}) {
  DosFile err = DosFile::standard_error();
  write_text(err, "quire: ");
  write_text(err, what);
  write_text(err, detail);
  write_text(err, "\r\n");
  terminate(2);
}

// The screen as video memory holds it, then the cursor's position and shape as the
// BIOS reports them.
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

// The stack's deepest use, found by what is left of the pattern laid below it at start.
void write_stack_use(const char* path, const uint8_t* from) {
  const uint8_t* p = from;
  while (reinterpret_cast<uintptr_t>(p) < dos_stack_top && *p == unused_stack) ++p;
  unsigned used = static_cast<unsigned>(dos_stack_top - reinterpret_cast<uintptr_t>(p));
  char digits[8];
  int n = sizeof digits;
  digits[--n] = '\n';
  do digits[--n] = static_cast<char>('0' + used % 10); while ((used /= 10) > 0);
  DosFile out = DosFile::create(path);
  write_text(out, std::string_view(digits + n, sizeof digits - n));
}

PortMode port_mode(const Environment& env, std::string_view name) {
  char value[8];
  if (!env.copy(name, value, sizeof value)) return PortMode::bios;
  const std::string_view v(value);
  return v == "ok" ? PortMode::ok : v == "fail" ? PortMode::fail : PortMode::bios;
}

// The user's screen, 64 KiB above the program's own segment while the reader runs.
class FarSaveArea final : public SavedScreen {
 public:
  void keep(std::span<const uint8_t> cells) override {
    copy_to_far(segment(), 0, cells.data(), static_cast<uint16_t>(cells.size()));
  }
  void put_back(std::span<uint8_t> cells) override {
    copy_from_far(cells.data(), segment(), 0, static_cast<uint16_t>(cells.size()));
  }

 private:
  static uint16_t segment() { return static_cast<uint16_t>(own_segment() + dos_save_distance); }
};

class NoWait final : public PortWait {
 public:
  bool stop_waiting() override { return false; }
};

[[noreturn]] void run(const Environment& env, KeyCursor* script, const Paths& paths, const uint8_t* stack_floor) {
  DosConsole console(script, static_cast<uint16_t>(own_segment() + dos_shown_distance));
  if (paths.has_before) write_dump(paths.before, console);
  DosFile printed = paths.has_print ? DosFile::create(paths.print) : DosFile::none();
  const PortMode modes[4] = {port_mode(env, "QUIRE_LPT1"), port_mode(env, "QUIRE_LPT2"),
                             port_mode(env, "QUIRE_COM1"), port_mode(env, "QUIRE_COM2")};
  DosPorts ports(modes, paths.has_print ? &printed : nullptr);

  OwnImage image;
  const uint8_t tail_length = *OwnImage::at(tail_length_at);
  const std::string_view tail(reinterpret_cast<const char*>(OwnImage::at(tail_length_at + 1)), tail_length);

  FarSaveArea save_area;
  Context ctx{image, console, ports, save_area};
  run_reader(ctx, tail);
  NoWait no_wait;
  ports.end_printout(no_wait);
  if (script && paths.has_dump) write_dump(paths.dump, console);
  // A scripted run that ran out of keys gives the user's screen back all the same.
  if (console.closed()) exit_program(ctx);
  console.present();
  if (paths.has_stack) write_stack_use(paths.stack, stack_floor);
  printed.close();
  terminate(0);
}

}  // namespace

}  // namespace quire::dos

extern "C" [[noreturn]] void dos_main() {
  using namespace quire;
  using namespace quire::dos;
  Environment env;
  Paths paths;
  paths.has_dump = env.copy("QUIRE_DUMP", paths.dump, path_size);
  paths.has_before = env.copy("QUIRE_BEFORE", paths.before, path_size);
  paths.has_print = env.copy("QUIRE_PRINT", paths.print, path_size);
  paths.has_stack = env.copy("QUIRE_STACK", paths.stack, path_size);

  // Between the book and the reader's constants: a key list's memory. Below the stack,
  // a pattern whose remains show how deep it went.
  char* free_from = reinterpret_cast<char*>(uintptr_t{dos_prefix_bytes + dos_image_size});
  const uint16_t constants_at = near_offset(dos_constants_at);
  const uint16_t room = constants_at > near_offset(free_from) ? static_cast<uint16_t>(constants_at - near_offset(free_from)) : 0;
  auto* const stack_floor = reinterpret_cast<uint8_t*>(uintptr_t{dos_segment_bytes - dos_stack_bytes});

  const FarText keys = env.find("QUIRE_KEYS");
  KeyCursor cursor{std::string_view()};
  if (keys.found) {
    ListRead read = read_list(keys, free_from, room);
    if (read.error) refuse("QUIRE_KEYS: ", read.error);
    if (std::optional<std::string_view> bad = read_key_list(read.list, [](const KeyItem&) {}))
      refuse("unknown key in QUIRE_KEYS: ", *bad);
    cursor = KeyCursor(read.list);
    free_from += read.list.size();
  }
  if (paths.has_stack)
    for (uint8_t* p = stack_floor; near_offset(p) < stack_pointer() - 64u; ++p) *p = unused_stack;
  run(env, keys.found ? &cursor : nullptr, paths, stack_floor);
}
