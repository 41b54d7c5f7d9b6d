#include "support/book_reading.h"

#include <array>
#include <vector>

#include "print/printout_layout.h"
#include "reader/reader.h"
#include "support/test_book.h"

namespace quire::testing {

namespace {

// A user who types only when the reader waits (so no key is taken by a printout's stop
// check), seen by a camera at every key.
class RecordedConsole : public PacedConsole {
 public:
  using PacedConsole::PacedConsole;
  KeyEvent read_key() override {
    screens.push_back(screen().bytes());
    return PacedConsole::read_key();
  }
  void idle() override {
    if (keys_left() == 0) screens.push_back(screen().bytes());
    PacedConsole::idle();
  }
  std::vector<ScreenMemory::Bytes> screens;
};

// A printer that takes so many bytes and then fails every one.
class ShortPrinter : public PrinterPorts {
 public:
  explicit ShortPrinter(size_t capacity) : capacity_(capacity) {}
  uint8_t send(unsigned port, uint8_t byte, PortWait&) override {
    if (printed.size() >= capacity_) return port < 2 ? port_status::lpt_time_out : port_status::com_failed;
    printed.push_back(static_cast<uint8_t>(port));
    printed.push_back(byte);
    return port < 2 ? port_status::lpt_selected : port_status::com_ready;
  }
  void end_printout(PortWait&) override { printed.push_back(0xFF); }
  std::vector<uint8_t> printed;  // port and byte, pair by pair

 private:
  size_t capacity_;
};

struct Run {
  std::vector<ScreenMemory::Bytes> screens;
  std::vector<uint8_t> printed;
  uint16_t cursor_pos, cursor_shape;
};

Run run(const ProgramImage& book, std::string_view tail, std::string_view key_list, uint8_t mode,
        size_t capacity) {
  BookImage image = book;
  RecordedConsole console(keys(key_list), mode);
  ShortPrinter printer(capacity);
  SaveArea save_area;
  Context ctx{{image, console, printer}, save_area};
  run_reader(ctx, tail);
  console.screens.push_back(console.screen().bytes());
  return {std::move(console.screens), std::move(printer.printed), console.cursor_pos(), console.cursor_shape()};
}

struct Script {
  const char* tail;
  const char* keys;
};

// Through the index and every chapter, each way the views move; printing one chapter and
// all of them with the dialog's settings changed; the quit box each way.
constexpr std::array scripts{
    Script{"", "down,down,pgdn,end,up,pgup,home,down,enter"},
    Script{"", "enter,down,pgdn,pgdn,end,up,pgup,home,right,right,right,left,enter,end,enter"},
    Script{"0", "end,enter,end,pgup,up,right,enter,pgup,enter"},
    Script{"1", "pgdn,down,down,down,right,pgdn,right,end,left,home,enter,home,end"},
    Script{"2", "p,enter,p,c,=,=,f,enter,p,-,p,p,enter"},
    Script{"65535", "up,up,enter,up,p,c,enter,esc,n,esc,y"},
    Script{"3 4", "esc,a,esc,esc"},
};

std::string screen_difference(const Run& a, const Run& b, const Script& s, uint8_t mode) {
  std::string where = std::string("tail \"") + s.tail + "\", keys \"" + s.keys + "\", video mode " +
                      std::to_string(mode) + ": ";
  if (a.screens.size() != b.screens.size())
    return where + std::to_string(a.screens.size()) + " screens against " + std::to_string(b.screens.size());
  for (size_t k = 0; k < a.screens.size(); ++k)
    for (size_t at = 0; at < a.screens[k].size(); ++at)
      if (a.screens[k][at] != b.screens[k][at])
        return where + "screen " + std::to_string(k) + " differs at row " + std::to_string(at / 160) +
               ", column " + std::to_string(at % 160 / 2);
  if (a.printed != b.printed) return where + "the printed bytes differ";
  if (a.cursor_pos != b.cursor_pos || a.cursor_shape != b.cursor_shape) return where + "the cursor differs";
  return {};
}

// A bound on a chapter's printout: rules, heading, and every line at its longest.
size_t printout_bound(const ProgramImage& image, unsigned i) {
  const size_t margin = image.word(Field::left_margin);
  const size_t lines = image.find_chapter(i).lines;
  // A byte of a line prints at most 207 blanks for two (a long run), a # hides itself.
  return 3 * (margin + image.word(Field::text_width) + 200) + lines * (margin + 2) +
         size_t{image.word(Field::scan_limit)} * 104;
}

Bytes chapter_printout(const ProgramImage& image, unsigned i) {
  Bytes out;
  emit_chapter(image, i, [&out](uint8_t b) { out.push_back(b); });
  return out;
}

}  // namespace

std::string reading_difference(const ProgramImage& a, const ProgramImage& b, size_t print_capacity) {
  for (const Script& s : scripts)
    for (uint8_t mode : {colour_video_mode, mono_video_mode}) {
      // The mono colours only on the first two scripts, which show every view.
      if (mode == mono_video_mode && &s > &scripts[1]) continue;
      std::string d = screen_difference(run(a, s.tail, s.keys, mode, print_capacity),
                                        run(b, s.tail, s.keys, mode, print_capacity), s, mode);
      if (!d.empty()) return d;
    }
  const unsigned count = a.word(Field::chapter_count);
  if (count != b.word(Field::chapter_count)) return "the chapter counts differ";
  for (unsigned i = 0; i < count; ++i) {
    if (std::max(printout_bound(a, i), printout_bound(b, i)) > print_capacity * 10) continue;
    if (chapter_printout(a, i) != chapter_printout(b, i))
      return "the printout of chapter " + std::to_string(i + 1) + " differs";
  }
  return {};
}

}  // namespace quire::testing
