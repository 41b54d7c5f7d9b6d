// Printing the whole built-in book to a file through the printout dialog, as quire
// does it: every byte written on its own, the PRINTING box drawn before each one. The
// console counts the screen cells that changed at each present(), which is what a
// terminal that sends only changed cells would receive.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "bind/images/image_head.h"
#include "bind/images/image_writer.h"
#include "books/builtin_book.h"
#include "host/book_loader.h"
#include "host/port_targets.h"
#include "host/scripted_console.h"
#include "print/printout_dialog.h"
#include "views/context.h"

namespace {

class CountingConsole : public quire::ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  void present() override {
    ++presents;
    const auto& now = screen().bytes();
    for (size_t k = 0; k < now.size(); k += 2)
      if (now[k] != shown_[k] || now[k + 1] != shown_[k + 1]) ++cells_changed;
    shown_ = now;
  }
  size_t presents = 0, cells_changed = 0;

 private:
  quire::ScreenMemory::Bytes shown_{};
};

// Prints every chapter of `book` to a file named after the run, left behind for the
// script to copy with cat.
void print_all_chapters(benchmark::State& state, const quire::ProgramImage& book, const char* name) {
  std::string out = (std::filesystem::temp_directory_path() / name).string();
  size_t bytes = 0, presents = 0, cells = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(out);
    quire::BookImage image = book;
    image.set_byte(quire::Field::print_all, 1);
    CountingConsole console({{0x1C, 0x0D}});  // Enter
    console.present();  // the screen as it stood before the dialog
    console.cells_changed = console.presents = 0;
    quire::TargetPorts ports({out, "", "", ""}, 2.0);
    quire::SaveArea save;
    quire::Context ctx{image, console, ports, save};
    state.ResumeTiming();
    quire::printout_dialog(ctx);
    state.PauseTiming();
    bytes = std::filesystem::file_size(out);
    presents = console.presents;
    cells = console.cells_changed;
    state.ResumeTiming();
  }
  state.counters["printed_bytes"] = static_cast<double>(bytes);
  state.counters["presents"] = static_cast<double>(presents);
  state.counters["cells_changed"] = static_cast<double>(cells);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_PrintBuiltinBook(benchmark::State& state) {
  print_all_chapters(state, quire::load_book_bytes(quire::builtin_book()).image, "builtin.prn");
}
BENCHMARK(BM_PrintBuiltinBook)->Unit(benchmark::kMillisecond);

// Five chapters of 100 lines of 70 characters with a heading in colour: about 36 KB,
// near the most one image holds.
quire::BookImage five_chapter_book() {
  quire::BookImage head = quire::default_image_head();
  std::vector<quire::BookChapter> chapters;
  std::string text(70, 'x');
  for (int c = 1; c <= 5; ++c) {
    quire::BookChapter ch{quire::Bytes{'S', static_cast<uint8_t>('0' + c)}, {}};
    std::string heading = "\xE0\x40#4Chapter " + std::to_string(c) + "#1";
    ch.lines.emplace_back(heading.begin(), heading.end());
    for (int l = 0; l < 100; ++l) ch.lines.emplace_back(text.begin(), text.end());
    chapters.push_back(std::move(ch));
  }
  quire::WrittenImage written = quire::write_image(head, chapters);
  if (!written.error.empty()) std::abort();
  return quire::BookImage(std::move(written.value));
}

void BM_PrintFiveChapters(benchmark::State& state) {
  print_all_chapters(state, five_chapter_book(), "five.prn");
}
BENCHMARK(BM_PrintFiveChapters)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
