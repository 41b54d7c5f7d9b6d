// What one search costs in a book whose chapter entries share their text, as an unpacked
// book's may: 8,000 entries over one 30,000-line text, the search finding nothing (it
// reads everything once), and one finding a line in the last chapter.
//
//   cmake -S . -B build -G Ninja -DQUIRE_TESTS=ON -DQUIRE_BENCHMARKS=ON
//   ninja -C build search_bench && ./build/tests/bench/search_bench
#include <benchmark/benchmark.h>

#include <string_view>

#include "support/test_book.h"
#include "views/book_search.h"

namespace quire {
namespace {

constexpr unsigned entries = 8000;
constexpr unsigned shared_lines = 30000;

std::span<const uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

void search(benchmark::State& state, std::string_view text, SearchStart start) {
  const BookImage image = testing::book_sharing(entries, shared_lines);
  for (auto _ : state) {
    std::optional<Match> found = search_book(image, bytes_of(text), start, SearchDirection::forward);
    benchmark::DoNotOptimize(found);
  }
}

// A miss: every chapter, every line.
void BM_SharedTextMiss(benchmark::State& state) { search(state, "zz", {0, 0}); }
BENCHMARK(BM_SharedTextMiss)->Unit(benchmark::kMillisecond);

// From the first chapter's last line to the next "ab", which only the next chapter holds
// before the search comes round.
void BM_SharedTextNextChapter(benchmark::State& state) { search(state, "ab", {0, shared_lines - 1}); }
BENCHMARK(BM_SharedTextNextChapter)->Unit(benchmark::kMillisecond);

// A book laid out as quire-bind lays out books: 60 chapters of their own lines.
void BM_OrdinaryBookMiss(benchmark::State& state) {
  const BookImage image = testing::make_book(60, 60);
  for (auto _ : state) {
    std::optional<Match> found = search_book(image, bytes_of("zz"), {0, 0}, SearchDirection::forward);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_OrdinaryBookMiss)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
