// Small books made for tests, and a reader wired to a scripted console and fake ports.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "bind/images/image_head.h"
#include "bind/images/image_writer.h"
#include "host/key_list.h"
#include "host/scripted_console.h"
#include "support/screen_text.h"
#include "views/context.h"

namespace quire::testing {

Bytes bytes_of(std::string_view s);

// A book file of `image`'s bytes at `path`, for the programs a test runs.
void write_book(const std::string& path, const ProgramImage& image);

// `chapters` chapters; chapter c (from 0) has lines_of(c) lines reading "cC lL" and the
// subject "Subject C" (counted from 1). `configure` may change the head's fields.
BookImage make_book(unsigned chapters, const std::function<unsigned(unsigned)>& lines_of,
                       const std::function<void(ProgramImage&)>& configure = {});
BookImage make_book(unsigned chapters, unsigned lines_each = 30);

// A book whose chapter entries all point into one stored text, as an unpacked book's
// may: each entry's start (in bytes from the text's first) and its lines. The subjects
// are the text's own lines, so that thousands of entries fit.
struct SharedEntry {
  size_t start;
  uint16_t lines;
};
BookImage book_sharing(const std::vector<std::string>& lines, const std::vector<SharedEntry>& entries);
// `entries` entries sharing a text of `lines` lines, every 32nd of them "ab", the rest
// empty: as many lines as an image holds beside 8,000 entries.
BookImage book_sharing(unsigned entries, unsigned lines);

// Ports that record every byte and answer with queued statuses (healthy when none).
class FakePorts : public PrinterPorts {
 public:
  uint8_t send(unsigned port, uint8_t byte, PortWait& wait) override;
  void end_printout(PortWait&) override { ++printouts_ended; }

  std::vector<uint8_t> sent[4];
  std::deque<uint8_t> statuses;  // the status of each next send, in order
  unsigned printouts_ended = 0;
  std::string text(unsigned port) const { return std::string(sent[port].begin(), sent[port].end()); }
};

// Characters beyond ASCII are typed in `page`.
std::vector<KeyEvent> keys(std::string_view list, CodePage page = CodePage::cp437);

// run_reader until it ends through its exit (true) or the console closes (false).
bool run_to_end(Context& ctx, std::string_view tail);

// A user who types only when the reader waits for a key (it idles, or reads one
// directly as PRINT ERROR does): no key is ever typed ahead into a printout.
class PacedConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  bool key_waiting() override { return typed_ && ScriptedConsole::key_waiting(); }
  void idle() override {
    ScriptedConsole::idle();
    typed_ = true;
  }
  KeyEvent read_key() override {
    typed_ = false;
    return ScriptedConsole::read_key();
  }

 private:
  bool typed_ = false;
};

// A reader wired to a console of type C (a scripted console, or one made from it that
// watches or paces the keys), fake ports and its own save area.
template <class C>
struct ReaderOn {
  explicit ReaderOn(BookImage book, std::string_view key_list = "")
      : image(std::move(book)), console(keys(key_list)), ctx{image, console, ports, save_area} {}
  BookImage image;
  C console;
  FakePorts ports;
  SaveArea save_area;
  Context ctx;

  // Runs the whole reader with the command tail; true when it ended through its exit,
  // false when the keys ran out first.
  bool run(std::string_view tail = "") { return run_to_end(ctx, tail); }
  ScreenMemory& screen() { return console.screen(); }
  // A whole row as UTF-8 glyphs.
  std::string row_text(int row) const { return cells_text(console.screen(), row, 0, screen_columns); }
  // The stored characters of cells `from` to `to` of a row.
  std::string cells(int row, int from, int to) const {
    return stored_chars(console.screen(), row, from, to - from + 1);
  }
  uint16_t word(Field f) const { return image.word(f); }
};

using Reader = ReaderOn<ScriptedConsole>;

}  // namespace quire::testing
