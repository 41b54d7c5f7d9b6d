// The module's entry points: the page fills the book's image, the command tail and the
// key list into buffers here, then runs the reader; keys typed on the page are queued.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>

#include "image/program_image.h"
#include "screen/code_page.h"
#include "web/web_console.h"
#include "web/web_ports.h"
#include "reader/command_tail.h"
#include "reader/reader.h"

#define QUIRE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace quire {
namespace {

// What the page fills before a run. The image is read and written in place by the
// reader, so the page copies the book's bytes afresh for every run.
alignas(4) uint8_t image_bytes[max_image_size];
size_t image_size = 0;
// A tail or a list longer than its buffer is refused by the page with a message, never cut.
char tail_text[65536];
char list_text[65536];

// A #keys list may repeat keys without end; beyond this many presses it is refused, so
// that a link always comes to its end within seconds (a million Downs take about six).
constexpr uint64_t most_scripted_presses = 1'000'000;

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

PageImage page_image() { return PageImage(std::span<uint8_t>(image_bytes, image_size)); }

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
// `list_size` bytes in list_buffer, or none (-1) for keys typed on the page. Returns 0;
// when an item names no key, 0x40000000 plus its length, the item copied to the start of
// list_buffer; when the list types more than most_presses() keys, 0x20000000.
QUIRE_EXPORT(prepare) uint32_t prepare(uint32_t mono, int32_t list_size) {
  // The page gives a list's characters beyond ASCII as 0xSSCC already (QUIRE_ASCII_KEY_LISTS).
  console = new (console_place) WebConsole(mono ? mono_video_mode : colour_video_mode, CodePage::cp437);
  if (list_size < 0) return 0;
  std::string_view list(list_text, static_cast<size_t>(list_size) <= sizeof list_text ? list_size : 0);
  std::optional<std::string_view> unknown = console->script(list);
  if (!unknown) return console->scripted_presses() > most_scripted_presses ? 0x20000000u : 0;
  std::memmove(list_text, unknown->data(), unknown->size());
  return 0x40000000u | static_cast<uint32_t>(unknown->size());
}

QUIRE_EXPORT(most_presses) uint32_t most_presses() { return most_scripted_presses; }

// A key typed on the page: scan code and character code.
QUIRE_EXPORT(key) void key(uint32_t scan, uint32_t chr) {
  if (console) console->queue_key({static_cast<uint8_t>(scan), static_cast<uint8_t>(chr)});
}

// A key typed on the page by its name in the key table (the name in list_buffer).
// Returns 1 if the table has it.
QUIRE_EXPORT(key_named) uint32_t key_named(uint32_t size) {
  // The page gives characters beyond ASCII as their bytes in the book's code page, 0xSSCC.
  std::optional<KeyEvent> k = key_of_item(std::string_view(list_text, size < sizeof list_text ? size : 0), CodePage::cp437);
  if (k && console) console->queue_key(*k);
  return k.has_value();
}

// The book's image in image_buffer is `size` bytes long.
QUIRE_EXPORT(set_image_size) void set_image_size(uint32_t size) {
  image_size = size < sizeof image_bytes ? size : sizeof image_bytes;
}

// Whether a command tail of `size` bytes in tail_buffer names a chapter to open.
QUIRE_EXPORT(tail_names_chapter) uint32_t tail_names_chapter(uint32_t size) {
  return scan_command_tail(std::string_view(tail_text, size <= sizeof tail_text ? size : 0)).has_value();
}

// Where a reader was: which view (1 the chapter), the index's top and selected row, and
// the chapter's top line. Read after any pause or end of a run.
QUIRE_EXPORT(place) uint32_t place(uint32_t which) {
  const PageImage image = page_image();
  switch (which) {
    case 0: return image.byte(Field::in_chapter_view);
    case 1: return image.word(Field::index_top);
    case 2: return image.word(Field::selection_row);
    default: return image.word(Field::chapter_top);
  }
}

// Puts a reader back where place() found them, in the fresh image before a run. A place
// this book cannot have (another book's, or a spoilt one) is left alone: returns 0.
QUIRE_EXPORT(resume) uint32_t resume(uint32_t chapter_view, uint32_t index_top, uint32_t row) {
  PageImage image = page_image();
  const uint32_t count = image.word(Field::chapter_count), page = image.word(Field::page_lines);
  if (chapter_view > 1 || row < 1 || row > page || index_top + row > count) return 0;
  image.set_byte(Field::in_chapter_view, static_cast<uint8_t>(chapter_view));
  image.set_word(Field::index_top, static_cast<uint16_t>(index_top));
  image.set_word(Field::selection_row, static_cast<uint16_t>(row));
  return 1;
}

// The reader from start-up to its end, the first chapter shown from line `first_top`.
// Returns 0 when the user left (the user's screen back, the line that says the book is
// closed below it), 1 when the keys ran out.
QUIRE_EXPORT(run) uint32_t run(uint32_t tail_size, uint32_t first_top) {
  PageImage image = page_image();
  Context ctx{{image, *console, ports}, save_area};
  // resume() has set the view and the selection in the image already; the place adds the
  // chapter's top line.
  const ReadingPlace place{0, image.byte(Field::in_chapter_view) != 0, image.word(Field::index_top),
                           image.word(Field::selection_row), static_cast<uint16_t>(first_top)};
  run_reader(ctx, std::string_view(tail_text, tail_size <= sizeof tail_text ? tail_size : 0),
             first_top > 0 ? &place : nullptr);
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
