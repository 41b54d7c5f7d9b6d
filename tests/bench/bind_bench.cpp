// What quire-bind takes to make a book: a 60 KiB Markdown document as one image, and a
// 5 MiB one split into volumes, from the source text to every volume's image. The
// documents are made here, chapters of headings, paragraphs, lists and code.
//
//   cmake -S . -B build -G Ninja && cmake --build build --target bind_bench
//   ./build/tests/bench/bind_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bind/book_builder.h"
#include "bind/source_kind.h"
#include "bind/volume_split.h"

namespace quire {
namespace {

// A Markdown document of about `bytes` bytes.
std::string markdown_of(size_t bytes) {
  static const char* words[] = {"the", "book", "reader", "chapter", "screen", "line", "page", "frame",
                                "index", "key", "prints", "keeps", "shows", "every", "colour", "text"};
  std::string doc;
  unsigned seed = 7;
  auto word = [&] {
    seed = seed * 1103515245 + 12345;
    return words[(seed >> 16) % 16];
  };
  for (int chapter = 1; doc.size() < bytes; ++chapter) {
    doc += "# Chapter " + std::to_string(chapter) + "\n\n";
    for (int block = 0; block < 12 && doc.size() < bytes; ++block) {
      if (block % 4 == 3) {
        doc += "```\n";
        for (int l = 0; l < 4; ++l) doc += "    code " + std::string(word()) + " = " + word() + ";\n";
        doc += "```\n\n";
      } else if (block % 4 == 2) {
        for (int l = 0; l < 4; ++l) doc += "- a *list* item that " + std::string(word()) + " " + word() + "\n";
        doc += "\n";
      } else {
        for (int w = 0; w < 80; ++w) doc += std::string(word()) + (w % 13 == 12 ? ".\n" : " ");
        doc += "\n\n";
      }
    }
  }
  return doc;
}

void build_markdown(benchmark::State& state) {
  const std::string doc = markdown_of(static_cast<size_t>(state.range(0)));
  size_t volumes = 0;
  for (auto _ : state) {
    BookSource source = read_book_source(SourceKind::markdown, doc, "bench.md", {});
    std::vector<BookSource> split = split_volumes(source);
    for (const BookSource& volume : split) {
      BuiltBook book = build_book(volume);
      if (!book.problems.empty()) return state.SkipWithError(book.problems.front().message.c_str());
      benchmark::DoNotOptimize(book.image.data());
    }
    volumes = split.size();
  }
  state.counters["volumes"] = static_cast<double>(volumes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

BENCHMARK(build_markdown)->Arg(60 << 10)->Arg(5 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
