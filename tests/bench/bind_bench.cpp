// What quire-bind takes to make a book: a 60 KiB Markdown document as one image, and a
// 5 MiB one split into volumes, from the source text to every volume's image; and the
// same documents as plain text. The documents are made here, chapters of headings,
// paragraphs, lists and code.
//
//   cmake -S . -B build -G Ninja && cmake --build build --target bind_bench
//   ./build/tests/bench/bind_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bind/images/book_builder.h"
#include "bind/documents/source_kind.h"
#include "bind/images/volume_split.h"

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

// The same document read as plain text, a chapter at each form feed: what splitting
// and building take apart from the Markdown parser.
std::string text_of(size_t bytes) {
  std::string text = markdown_of(bytes);
  for (size_t at = text.find("\n# "); at != std::string::npos; at = text.find("\n# ", at + 2)) text[at] = '\f';
  return text;
}

void build(benchmark::State& state, SourceKind kind) {
  const size_t size = static_cast<size_t>(state.range(0));
  const std::string doc = kind == SourceKind::markdown ? markdown_of(size) : text_of(size);
  size_t volumes = 0;
  for (auto _ : state) {
    BookSource source = read_book_source(kind, doc, "bench", {});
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

void build_markdown(benchmark::State& state) { build(state, SourceKind::markdown); }
void build_text(benchmark::State& state) { build(state, SourceKind::text); }

BENCHMARK(build_markdown)->Arg(60 << 10)->Arg(5 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(build_text)->Arg(60 << 10)->Arg(5 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
