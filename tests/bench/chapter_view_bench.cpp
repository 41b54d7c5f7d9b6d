// What one pass of the chapter view costs at the bottom of a chapter as long as an image
// allows, and how much the views allocate while keys are pressed (nothing, by design).
//
//   cmake -S . -B build -G Ninja && cmake --build build --target quire_bench
//   ./build/tests/bench/quire_bench
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "reader/reader.h"
#include "support/test_book.h"
#include "views/chapter_view.h"

// Every operator new of this program counts here; the allocation benchmark reads the
// count before and after the reader runs.
namespace {
std::atomic<size_t> allocations{0};
}

// Kept out of line, so the compiler does not take the malloc and free inside them for a
// mismatch with the new and delete it sees at the call.
[[gnu::noinline]] void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace quire {
namespace {

constexpr unsigned big_lines = 870;
constexpr size_t line_bytes = 70;  // with its NUL: 870 lines make 60,900 bytes

// One chapter of indented lines, as long as the image leaves room for.
BookImage big_book() {
  BookImage head = default_image_head();
  BookChapter chapter{{'B', 'i', 'g'}, {}};
  for (unsigned l = 0; l < big_lines; ++l) {
    Bytes line{0xE0, 0x30 + 16};
    for (size_t k = line.size(); k + 1 < line_bytes; ++k) line.push_back(static_cast<uint8_t>('a' + (l + k) % 26));
    chapter.lines.push_back(std::move(line));
  }
  WrittenImage written = write_image(head, std::span(&chapter, 1));
  if (!written.error.empty()) std::abort();
  return BookImage(std::move(written.value));
}

// Down and Up in turn, `budget` keys, then Esc: the view stays on the same two pages.

class KeyLoopConsole : public Console {
 public:
  explicit KeyLoopConsole(size_t budget) : budget_(budget) {}
  uint8_t video_mode() override { return colour_video_mode; }
  uint16_t cursor_pos() override { return 0; }
  uint16_t cursor_shape() override { return 0x0607; }
  void set_cursor_shape(uint16_t) override {}
  void set_cursor_pos(uint16_t) override {}
  void bell() override {}
  bool key_waiting() override { return true; }
  KeyEvent read_key() override {
    // The budget spent, Esc leaves the view (the book does not ask to confirm).
    if (given_ == budget_) return KeyEvent{0x01, 0x1B};
    return (given_++ % 2 == 0) ? KeyEvent{0x50, 0} : KeyEvent{0x48, 0};
  }
  void idle() override {}
  void present() override {}
  void rewind() { given_ = 0; }

 private:
  size_t budget_;
  size_t given_ = 0;
};

constexpr size_t passes_per_run = 200;

// state.range(0): 1 starts one line above the last page (each Down scans to the chapter's
// end), 0 at the first line (the scan is short).
void BM_ChapterPass(benchmark::State& state) {
  BookImage image = big_book();
  KeyLoopConsole console(passes_per_run);
  testing::FakePorts ports;
  SaveArea save_area;
  Context ctx{image, console, ports, save_area};
  open_chapter(ctx);
  const unsigned lines = image.word(Field::chapter_lines);
  const unsigned page = image.word(Field::page_lines);
  const uint16_t top = state.range(0) ? static_cast<uint16_t>(lines - page - 1) : 0;
  for (auto _ : state) {
    image.set_word(Field::chapter_top, top);
    console.rewind();
    run_chapter_view(ctx);
    benchmark::DoNotOptimize(console.screen().bytes().data());
  }
  state.counters["scan_limit"] = image.word(Field::scan_limit);
  state.counters["per_pass"] = benchmark::Counter(
      static_cast<double>(passes_per_run),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChapterPass)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// 10,000 key presses through both views and the printout dialog: scrolling, paging,
// chapter changes, view switches, an option change, a chapter printed, searches found
// and missed, and a chapter gone to. Esc only ever leaves the dialog, so the keys run
// out in a view.
std::string key_mix(size_t presses) {
  const char* keys[] = {"Down", "Down", "PgDn", "End", "Up", "PgUp", "Home", "KP2", "Ctrl+Up",
                        "Right", "Down", "Left", "Enter", "Enter", "P", "F", "Esc", "P", "Enter",
                        "Right", "End", "/", "l", "7", "Enter", "n", "N", "3", "Enter", "/", "x",
                        "Enter", "Down"};
  std::string list;
  for (size_t k = 0; k < presses; ++k) {
    if (k) list += ',';
    list += keys[k % std::size(keys)];
  }
  return list;
}

// A printer that takes every byte and keeps none.
struct SinkPorts : PrinterPorts {
  uint8_t send(unsigned, uint8_t, PortWait&) override { return port_status::lpt_selected; }
  void end_printout(PortWait&) override {}
};

void BM_AllocationsDuringKeys(benchmark::State& state) {
  const std::string list = key_mix(10'000);
  size_t during = 0;
  size_t setup = 0;
  size_t left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    size_t start = allocations.load();
    BookImage image = testing::make_book(5, [](unsigned c) { return 40u + 100u * c; });
    // Keys come only when the reader waits for one, so none is typed into a printout.
    testing::PacedConsole console(testing::keys(list));
    SinkPorts ports;
    SaveArea save_area;
    Context ctx{image, console, ports, save_area};
    size_t before = allocations.load();
    setup += before - start;
    state.ResumeTiming();
    run_reader(ctx, "");
    during += allocations.load() - before;
    left += console.keys_left();
  }
  state.counters["allocations"] = static_cast<double>(during) / static_cast<double>(state.iterations());
  // Building the book and the key list does allocate: proof that the count sees it.
  state.counters["setup_allocations"] =
      static_cast<double>(setup) / static_cast<double>(state.iterations());
  state.counters["keys_unread"] = static_cast<double>(left);
  state.counters["keys"] = 10'000;
}
BENCHMARK(BM_AllocationsDuringKeys)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
