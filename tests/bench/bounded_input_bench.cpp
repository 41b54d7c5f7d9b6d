// What quire and quire-bind take for inputs made to cost them past their bounds: a chapter
// pattern whose automaton grows without end, on lines of 5,000 characters (refused at
// once past the bound; linear in the text within it), and an endless gzip on a pipe,
// refused once what it holds passes 32 MiB.
//
//   cmake --build build --target bounded_input_bench
//   ./build/tests/bench/bounded_input_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bind/documents/chapter_pattern.h"
#include "bind/documents/gzip_stream.h"
#include "bind/documents/source_input.h"
#include "bind/documents/text_source.h"
#include "host/volume_mark.h"
#include "quire/volume_siblings.h"
#include "support/test_book.h"

namespace quire {
namespace {

// Lines of 5,000 random a and b, `bytes` of them in all.
std::string lines_of_a_and_b(size_t bytes) {
  std::mt19937 random(1);
  std::string out;
  while (out.size() < bytes) {
    for (int k = 0; k < 5000; ++k) out += static_cast<char>('a' + (random() & 1));
    out += '\n';
  }
  return out;
}

const std::string text_2_8_MB = lines_of_a_and_b(2'800'000);
const std::string text_28_MB = lines_of_a_and_b(28'000'000);

// Compiling the pattern and, when it is taken, reading the text with it as
// --chapter-regex does.
void chapter_pattern(benchmark::State& state, const char* pattern, const std::string& text) {
  for (auto _ : state) {
    std::string why;
    const ChapterPattern chapters = ChapterPattern::compile(pattern ? pattern : "", why);
    if (why.empty()) {
      BookSource book = parse_text_source(text, TextLayout{77, 69, pattern ? &chapters : nullptr});
      benchmark::DoNotOptimize(book.chapters.data());
    }
    state.counters["refused"] = why.empty() ? 0 : 1;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(chapter_pattern, no_pattern_2_8_MB, nullptr, text_2_8_MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chapter_pattern, past_the_bound_2_8_MB, "(?:[ab]*a[ab]{999})c", text_2_8_MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chapter_pattern, past_the_bound_28_MB, "(?:[ab]*a[ab]{999})c", text_28_MB)->Unit(benchmark::kMillisecond);
// The largest of its kind the bound lets through, and a smaller one.
BENCHMARK_CAPTURE(chapter_pattern, at_the_bound_2_8_MB, "(?:[ab]*a[ab]{192})c", text_2_8_MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chapter_pattern, at_the_bound_28_MB, "(?:[ab]*a[ab]{192})c", text_28_MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(chapter_pattern, thirty_repeats_2_8_MB, "(?:[ab]*a[ab]{30})c", text_2_8_MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chapter_pattern, heading_pattern_28_MB, "^Chapter [0-9]+", text_28_MB)->Unit(benchmark::kMillisecond);

// yes | gzip -1, read as quire - reads standard input: refused by what it holds.
void endless_gzip_on_a_pipe(benchmark::State& state) {
  for (auto _ : state) {
    FILE* pipe = popen("yes | gzip -1", "r");
    UnpackedInput got = read_unpacked("/dev/fd/" + std::to_string(fileno(pipe)), largest_source);
    pclose(pipe);
    if (got.error.find("holds more than 32 MiB") == std::string::npos) state.SkipWithError(got.error.c_str());
  }
}
BENCHMARK(endless_gzip_on_a_pipe)->Unit(benchmark::kMillisecond);

// A volume marked as the first of 255, beside it 254 files named as its volumes, each a
// link to `target`: quire opening it reads each only as far as a book file goes.
void forged_siblings(benchmark::State& state, const std::string& target) {
  const std::string dir = "/tmp/quire-bench-siblings-" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  BookImage first = testing::make_book(2);
  set_volume_mark(first, {77, 1, 255});
  testing::write_book(dir + "/fs-1.book", first);
  std::string link_target = target;
  if (target == "bomb") {
    link_target = dir + "/bomb";
    std::system(("head -c 100000000 /dev/zero | gzip -c >" + link_target).c_str());
  }
  for (int v = 2; v <= 255; ++v) std::filesystem::create_symlink(link_target, dir + "/fs-" + std::to_string(v) + ".book");
  for (auto _ : state) {
    BookImage volume = testing::make_book(2);
    set_volume_mark(volume, {77, 1, 255});
    SplitBook book = volumes_beside(dir + "/fs-1.book", std::move(volume));
    benchmark::DoNotOptimize(book.said.data());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(forged_siblings, links_to_a_gzip_bomb, std::string("bomb"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forged_siblings, links_to_dev_zero, std::string("/dev/zero"))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
