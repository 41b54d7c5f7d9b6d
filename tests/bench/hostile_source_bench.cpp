// What quire-bind takes for sources made to cost it: chapter patterns that a
// backtracking matcher runs for minutes or overflows its stack on, a long line of a
// script code page 437 lacks and of combining marks, GFM tables wide or padded to
// millions of cells, lines of megabytes, and info and unpack of a book whose 8,000
// chapter entries read one text of 30,000 lines. Each should take time in proportion to its bytes.
//
//   cmake --build build --target hostile_source_bench
//   ./build/tests/bench/hostile_source_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bind/images/book_contents.h"
#include "bind/images/book_info.h"
#include "bind/documents/chapter_pattern.h"
#include "bind/documents/markdown_source.h"
#include "bind/exports/plain_unpack.h"
#include "bind/documents/text_source.h"
#include "bind/images/image_head.h"
#include "host/book_image.h"

namespace quire {
namespace {

std::string repeated(const std::string& piece, size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += piece;
  return out;
}

// The pattern over its text, as --chapter-regex reads a plain text.
void chapter_pattern(benchmark::State& state, const char* pattern, const std::string& text) {
  std::string why;
  const ChapterPattern chapters = ChapterPattern::compile(pattern, why);
  if (!why.empty()) return state.SkipWithError(why.c_str());
  for (auto _ : state) {
    BookSource book = parse_text_source(text, TextLayout{77, 69, &chapters});
    benchmark::DoNotOptimize(book.chapters.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(chapter_pattern, long_match, "^CHAPTER .*", "CHAPTER " + std::string(40'000, 'x') + "\n")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chapter_pattern, run_to_the_end, "^x+$", std::string(100'000, 'x') + "\n")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chapter_pattern, alternation, "(x|y)*z", std::string(10'000, 'x') + "\n")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chapter_pattern, nested_runs, "(a+)+$", repeated(std::string(83, 'a') + "!\n", 84'000))
    ->Unit(benchmark::kMillisecond);

void text_source(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    BookSource book = parse_text_source(text, TextLayout{77, 69});
    benchmark::DoNotOptimize(book.chapters.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void markdown(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    BookSource book = parse_markdown_source(text);
    benchmark::DoNotOptimize(book.chapters.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

const std::string arabic = repeated("\u0627\u0644", 160'000) + "\n";       // 80,000 characters, one paragraph
const std::string marks = "a" + repeated("\u0301\u0302", 540'000) + "\n";  // 540 KB of combining marks
BENCHMARK_CAPTURE(text_source, arabic_line, arabic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(text_source, combining_marks, marks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(markdown, arabic_paragraph, arabic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(markdown, combining_marks, marks)->Unit(benchmark::kMillisecond);

const std::string wide_table = "|" + repeated("a|", 100'000) + "\n|" + repeated("-|", 100'000) + "\n";
const std::string pipes_row = "| a |\n|---|\n" + std::string(200'000, '|') + "\n";
const std::string padded_rows = "|" + repeated("a|", 36) + "\n|" + repeated("-|", 36) + "\n" + repeated("x\n", 800'000);
BENCHMARK_CAPTURE(markdown, header_of_50000_columns, wide_table)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(markdown, row_of_200000_pipes, pipes_row)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(markdown, short_rows_under_18_columns, padded_rows)->Unit(benchmark::kMillisecond);

// Lines far longer than a row, folded into rows: one word that never breaks is the
// dearest, as every row cut from it leaves the rest of it.
std::string mib(double m) { return std::string(static_cast<size_t>(m * 1024 * 1024), 'x'); }
BENCHMARK_CAPTURE(markdown, line_of_half_a_MiB, mib(0.5) + "\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(markdown, line_of_1_MiB, mib(1) + "\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(markdown, line_of_2_MiB, mib(2) + "\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(markdown, line_of_10_MiB, mib(10) + "\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(text_source, line_of_32_MiB, mib(32) + "\n")->Unit(benchmark::kMillisecond);
const std::string two_mb(2'000'000, 'x');
BENCHMARK_CAPTURE(markdown, inline_code_of_2_MB, "`" + two_mb + "`\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(markdown, autolink_of_2_MB, "<https://example.com/" + two_mb + ">\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(markdown, heading_of_2_MB, "# " + two_mb + "\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(markdown, table_cell_of_2_MB, "| a |\n|---|\n| " + two_mb + " |\n")->Unit(benchmark::kMillisecond);

// 20,000 links to as many addresses, in one chapter and in chapters of 50: each note is
// numbered by looking its address up, which should cost both alike.
std::string links(int count, int per_chapter) {
  std::string md;
  for (int k = 0; k < count; ++k) {
    if (k % per_chapter == 0) md += "\n# Part " + std::to_string(k / per_chapter + 1) + "\n\n";
    md += "See [page " + std::to_string(k) + "](https://example.com/pages/" + std::to_string(k) + ").\n";
  }
  return md;
}
BENCHMARK_CAPTURE(markdown, links_20000_in_one_chapter, links(20'000, 20'000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(markdown, links_20000_in_chapters_of_50, links(20'000, 50))->Unit(benchmark::kMillisecond);

// 8,000 entries on one text of 30,000 empty lines that begins on the subject list.
BookImage one_text_book() {
  BookImage head = default_image_head();
  Bytes bytes(head.bytes().begin(), head.bytes().end());
  const size_t table = bytes.size() + 2, chapters = 8000, lines = 30000;
  const size_t subjects = table + 4 * chapters + 2;
  bytes.resize(subjects + lines, 0);
  auto put = [&](size_t at, size_t v) {
    bytes[at] = static_cast<uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  for (size_t i = 0; i < chapters; ++i) put(table + 4 * i, 0), put(table + 4 * i + 2, lines);
  BookImage book(std::move(bytes));
  book.set_word(Field::chapter_table_offset, static_cast<uint16_t>(table));
  book.set_word(Field::subject_list_offset, static_cast<uint16_t>(subjects));
  book.set_word(Field::text_base_offset, static_cast<uint16_t>(subjects));
  book.set_word(Field::chapter_count, static_cast<uint16_t>(chapters));
  book.set_word(Field::scan_limit, static_cast<uint16_t>(lines));
  return book;
}

void shared_text_info(benchmark::State& state) {
  const BookImage book = one_text_book();
  for (auto _ : state) benchmark::DoNotOptimize(book_info(book).text.size());
}
void shared_text_unpack(benchmark::State& state) {
  const BookImage book = one_text_book();
  for (auto _ : state) benchmark::DoNotOptimize(unpack_book(book).error.size());
}
BENCHMARK(shared_text_info)->Unit(benchmark::kMillisecond);
BENCHMARK(shared_text_unpack)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
