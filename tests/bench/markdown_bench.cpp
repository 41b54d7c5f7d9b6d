// What building a book from Markdown costs: a document whose book is about 60 KiB, in the mix
// that READMEs have (headings, filled paragraphs with emphasis and links, nested lists,
// a table, code, a little HTML and text beyond code page 437), parsed and laid out.
//
//   cmake -S . -B build -G Ninja && cmake --build build --target markdown_bench
//   ./build/tests/bench/markdown_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bind/images/book_builder.h"
#include "bind/documents/markdown_source.h"

namespace quire {
namespace {

std::string readme_like(size_t bytes) {
  std::string md = "# A book of tea\n\nAn introduction with *emphasis* and a [link](https://tea.example/).\n\n";
  for (int section = 1; md.size() < bytes; ++section) {
    md += "## Section " + std::to_string(section) + "\n\n";
    md += "Leaves are **picked**, withered and rolled; some are `steamed` first, others pan-fired, "
          "as the [guide](https://tea.example/guide#" + std::to_string(section) + ") tells. "
          "Москва drinks it black, 東京 green.\n\n";
    md += "### Kinds\n\n* Green\n  * Sencha\n  * Gyokuro\n* Black\n  * Assam\n\n";
    md += "| Kind | Water | Minutes |\n|:-----|:-----:|--------:|\n| Green | 80 °C | 2 |\n| Black | boiling | 4 |\n\n";
    md += "```sh\nbrew --kind green --minutes 2   # a comment long enough to wrap past the text width, once\n```\n\n";
    md += "<details><summary>More</summary>\n\nHidden <b>text</b> &amp; more.\n\n</details>\n\n";
  }
  return md;
}

void BM_BuildMarkdownBook(benchmark::State& state) {
  const std::string md = readme_like(52 * 1024);
  size_t book_bytes = 0;
  for (auto _ : state) {
    BuiltBook built = build_book(parse_markdown_source(md, {"tea.md"}));
    benchmark::DoNotOptimize(built.image.data());
    book_bytes = built.image.size();
    if (!built.problems.empty()) state.SkipWithError(built.problems[0].message.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * md.size()));
  state.counters["markdown_bytes"] = static_cast<double>(md.size());
  state.counters["book_bytes"] = static_cast<double>(book_bytes);
}
BENCHMARK(BM_BuildMarkdownBook)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
