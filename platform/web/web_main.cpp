// The module's entry points: the page fills the book's image, the command tail and the
// key list into buffers here, then runs the reader; keys typed on the page are queued.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>

#include "image/program_image.h"
#include "platform/web/web_console.h"
#include "platform/web/web_ports.h"
#include "reader/reader.h"

#define QUIRE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace quire {
namespace {

// What the page fills before a run. The image is read and written in place by the
// reader, so the page copies the book's bytes afresh for every run.
alignas(4) uint8_t image_bytes[max_image_size];
char tail_text[4096];
char list_text[65536];

alignas(WebConsole) unsigned char console_place[sizeof(WebConsole)];
WebConsole* console = nullptr;
WebPorts ports;
SaveArea save_area;

// Where the page's unwound stack is kept while the reader waits for a key.
alignas(8) uint8_t pause_space[16384];

// The book in the page's buffer, seen by the reader as its image.
class PageImage final : public ProgramImage {
 public:
  using ProgramImage::ProgramImage;
};

void put_text(ScreenMemory& screen, int row, std::string_view text) {
  for (size_t k = 0; k < text.size() && k < screen_columns; ++k)
    screen.put_cell(cell_offset(row, static_cast<int>(k)), static_cast<uint8_t>(text[k]), 0x07);
}

}  // namespace
}  // namespace quire

using namespace quire;

QUIRE_EXPORT(image_buffer) uint8_t* image_buffer() { return image_bytes; }
QUIRE_EXPORT(image_capacity) uint32_t image_capacity() { return sizeof image_bytes; }
QUIRE_EXPORT(tail_buffer) char* tail_buffer() { return tail_text; }
QUIRE_EXPORT(tail_capacity) uint32_t tail_capacity() { return sizeof tail_text; }
QUIRE_EXPORT(list_buffer) char* list_buffer() { return list_text; }
QUIRE_EXPORT(list_capacity) uint32_t list_capacity() { return sizeof list_text; }
QUIRE_EXPORT(pause_buffer) uint8_t* pause_buffer() { return pause_space; }
QUIRE_EXPORT(pause_capacity) uint32_t pause_capacity() { return sizeof pause_space; }

// Sets up the console for a run: colour (mode 3) or monochrome (mode 7); a key list of
// `list_size` bytes in list_buffer, or none (-1) for keys typed on the page. Returns 0,
// or, when an item names no key, 0x40000000 plus its length, the item copied to the
// start of list_buffer.
QUIRE_EXPORT(prepare) uint32_t prepare(uint32_t mono, int32_t list_size) {
  console = new (console_place) WebConsole(mono ? mono_video_mode : colour_video_mode);
  if (list_size < 0) return 0;
  std::string_view list(list_text, static_cast<size_t>(list_size) <= sizeof list_text ? list_size : 0);
  std::optional<std::string_view> unknown = console->script(list);
  if (!unknown) return 0;
  std::memmove(list_text, unknown->data(), unknown->size());
  return 0x40000000u | static_cast<uint32_t>(unknown->size());
}

// A key typed on the page: scan code and character code.
QUIRE_EXPORT(key) void key(uint32_t scan, uint32_t chr) {
  if (console) console->queue_key({static_cast<uint8_t>(scan), static_cast<uint8_t>(chr)});
}

// A key typed on the page by its name in the key table (the name in list_buffer).
// Returns 1 if the table has it.
QUIRE_EXPORT(key_named) uint32_t key_named(uint32_t size) {
  std::optional<KeyEvent> k = key_of_item(std::string_view(list_text, size < sizeof list_text ? size : 0));
  if (k && console) console->queue_key(*k);
  return k.has_value();
}

// The reader from start-up to its end. Returns 0 when the user left (the user's screen
// back, the line that says the book is closed below it), 1 when the keys ran out.
QUIRE_EXPORT(run) uint32_t run(uint32_t image_size, uint32_t tail_size) {
  PageImage image(std::span<uint8_t>(image_bytes, image_size < sizeof image_bytes ? image_size : sizeof image_bytes));
  Context ctx{image, *console, ports, save_area};
  run_reader(ctx, std::string_view(tail_text, tail_size < sizeof tail_text ? tail_size : 0));
  return console->closed() ? 1 : 0;
}

// After a run on the page: the book-closed line, where the user's prompt would come back.
QUIRE_EXPORT(show_closed) void show_closed() {
  put_text(console->screen(), 0, "The book is closed. Press a key to read it again.");
  console->set_cursor_pos(0x0100);
  console->present();
}

QUIRE_EXPORT(screen_cells) const uint8_t* screen_cells() { return console->screen().bytes().data(); }
QUIRE_EXPORT(cursor_pos) uint32_t cursor_pos() { return console->cursor_pos(); }
QUIRE_EXPORT(cursor_shape) uint32_t cursor_shape() { return console->cursor_shape(); }
