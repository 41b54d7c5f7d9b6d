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
// A file that cannot be made, or not written whole, ends the run with one line and
// errorlevel 2, as a refused key list does: the files are made before the screen is
// touched, and a write that fails at the end is told after the screen is given back.
#include <array>
#include <cstdint>
#include <string_view>

#include "image/dos_segment.h"
#include "screen/code_page.h"
#include "dos/bios.h"
#include "dos/dos_console.h"
#include "dos/dos_ports.h"
#include "dos/environment.h"
#include "dos/far_memory.h"
#include "dos/page_font.h"
#include "dos/script_keys.h"
#include "reader/reader.h"

extern "C" const uint16_t dos_image_size;

namespace quire::dos {

namespace {

constexpr uint16_t tail_length_at = 0x80;
constexpr uint16_t path_size = 80;  // DOS paths are shorter
constexpr uint8_t unused_stack = 0x5A;
constexpr uint8_t failed = 2;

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

bool write_text(DosFile& file, std::string_view text) {
  return file.write(text.data(), static_cast<uint16_t>(text.size()));
}

void tell(std::string_view what, std::string_view detail, std::string_view more = {}) {
  DosFile err = DosFile::standard_error();
  for (std::string_view part : {std::string_view("quire: "), what, detail, more, std::string_view("\r\n")})
    write_text(err, part);
}

[[noreturn]] void refuse(std::string_view what, std::string_view detail, std::string_view more = {}) {
  tell(what, detail, more);
  terminate(failed);
}

// A file the run writes, named by an environment variable: made at start, so that a
// name that cannot be written is told before anything else happens. Its path is read
// again when it is needed later, so that the stack does not keep it through the run.
struct OutputFile {
  const char* variable = nullptr;
  DosFile file = DosFile::none();
  const char* fault = nullptr;  // why it could not be made
  bool whole = true;            // every write so far went out whole

  OutputFile(const Environment& env, const char* name) : variable(name) {
    char path[path_size];
    if (!env.find(name).found) return;
    if (!env.copy(name, path, path_size)) {
      fault = ": the path is too long";
      return;
    }
    file = DosFile::create(path);
    if (!file.is_open()) fault = ": cannot write ";
  }
  bool wanted() const { return file.is_open(); }
  void write(const void* bytes, uint16_t count) { whole = file.write(bytes, count) && whole; }

  [[noreturn]] void refuse_with_path(const Environment& env, std::string_view why) const {
    char path[path_size] = {};
    env.copy(variable, path, path_size);
    refuse(variable, why, path);
  }
  void remove(const Environment& env) {
    char path[path_size];
    file.close();
    if (env.copy(variable, path, path_size)) DosFile::remove(path);
  }
};

// The screen as video memory holds it, then the cursor's position and shape as the
// BIOS reports them.
void write_dump(OutputFile& out, DosConsole& console) {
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
void write_stack_use(OutputFile& out, const uint8_t* from) {
  const uint8_t* p = from;
  while (reinterpret_cast<uintptr_t>(p) < dos_stack_top && *p == unused_stack) ++p;
  unsigned used = static_cast<unsigned>(dos_stack_top - reinterpret_cast<uintptr_t>(p));
  char digits[8];
  int n = sizeof digits;
  digits[--n] = '\n';
  do digits[--n] = static_cast<char>('0' + used % 10); while ((used /= 10) > 0);
  out.write(digits + n, static_cast<uint16_t>(sizeof digits - n));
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

// What the reader's key list holds that keeps it from being typed, in one line.
[[noreturn]] void refuse_keys(const KeyListProblem& problem) {
  char at[12];
  int n = sizeof at;
  at[--n] = 0;
  uint32_t v = problem.at + 1;
  do at[--n] = static_cast<char>('0' + v % 10); while ((v /= 10) > 0);
  const std::string_view place(at + n);
  switch (problem.kind) {
    case KeyListProblem::Kind::nul_byte:
      refuse("QUIRE_KEYS: the key list holds a NUL byte, at byte ", place);
    case KeyListProblem::Kind::not_text:
      refuse("QUIRE_KEYS: the key list is no text (a binary file?): byte ", place, " is a control or 8-bit byte");
    default:
      refuse("unknown key in QUIRE_KEYS: ", problem.item);
  }
}

struct Outputs {
  OutputFile dump, before, print, stack;

  // All of them made, or none: one that cannot be is told, and those made before it go.
  explicit Outputs(const Environment& env)
      : dump(env, "QUIRE_DUMP"), before(env, "QUIRE_BEFORE"), print(env, "QUIRE_PRINT"), stack(env, "QUIRE_STACK") {
    for (OutputFile* f : all())
      if (f->fault) {
        for (OutputFile* made : all())
          if (made->wanted()) made->remove(env);
        f->refuse_with_path(env, f->fault);
      }
  }

  std::array<OutputFile*, 4> all() { return {&dump, &before, &print, &stack}; }
};

[[noreturn]] void run(const Environment& env, KeyCursor* script, Outputs& out, const uint8_t* stack_floor) {
  DosConsole console(script, static_cast<uint16_t>(own_segment() + dos_shown_distance));
  if (out.before.wanted()) write_dump(out.before, console);
  const PortMode modes[4] = {port_mode(env, "QUIRE_LPT1"), port_mode(env, "QUIRE_LPT2"),
                             port_mode(env, "QUIRE_COM1"), port_mode(env, "QUIRE_COM2")};
  DosPorts ports(modes, out.print.wanted() ? &out.print.file : nullptr);

  OwnImage image;
  const uint8_t tail_length = *OwnImage::at(tail_length_at);
  const std::string_view tail(reinterpret_cast<const char*>(OwnImage::at(tail_length_at + 1)), tail_length);

  FarSaveArea save_area;
  Context ctx{{image, console, ports}, save_area};
  load_page_font();
  run_reader(ctx, tail);
  NoWait no_wait;
  ports.end_printout(no_wait);
  out.print.whole = ports.printed_whole();
  if (script && out.dump.wanted()) write_dump(out.dump, console);
  // A scripted run that ran out of keys gives the user's screen back all the same.
  if (console.closed()) exit_program(ctx);
  give_font_back();
  console.present();
  if (out.stack.wanted()) write_stack_use(out.stack, stack_floor);
  for (OutputFile* f : out.all()) f->file.close();
  for (OutputFile* f : out.all())
    if (!f->whole) f->refuse_with_path(env, ": could not write all of ");
  terminate(0);
}

}  // namespace

}  // namespace quire::dos

extern "C" [[noreturn]] void dos_main() {
  using namespace quire;
  using namespace quire::dos;
  Environment env;

  // A key list is read where it lies, item by item: it takes none of the book's room.
  const FarText keys = env.find("QUIRE_KEYS");
  const bool from_file = keys.found && keys.length > 0 && far_byte(keys.segment, keys.offset) == '@';
  EnvironmentKeys listed(keys);
  KeyFileOpen opened = from_file ? open_key_file(keys) : KeyFileOpen{DosFile::none(), nullptr};
  if (opened.error) refuse("QUIRE_KEYS: ", opened.error);
  FileKeys filed(static_cast<DosFile&&>(opened.file));
  KeyCursor cursor(from_file ? static_cast<KeyListBytes&>(filed) : listed, book_code_page(OwnImage()));
  if (keys.found)
    if (const KeyListProblem problem = cursor.check(); problem.kind != KeyListProblem::Kind::none) refuse_keys(problem);

  Outputs out(env);
  // Below the stack, a pattern whose remains show how deep it went.
  auto* const stack_floor = reinterpret_cast<uint8_t*>(uintptr_t{dos_segment_bytes - dos_stack_bytes});
  if (out.stack.wanted())
    for (uint8_t* p = stack_floor; near_offset(p) < stack_pointer() - 64u; ++p) *p = unused_stack;
  run(env, keys.found ? &cursor : nullptr, out, stack_floor);
}
