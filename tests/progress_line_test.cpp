// quire-bind build's progress: one line on a terminal, rewritten in place at most ten
// times a second and wiped at the end; nothing where standard error is no terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bind/documents/document_book.h"
#include "bind/documents/progress_line.h"
#include "support/bind_support.h"

namespace quire::testing {
namespace {

using namespace std::chrono_literals;

std::string written(std::FILE* f) {
  std::rewind(f);
  std::string out;
  for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
  return out;
}

TEST(ProgressLine, RewritesOneLineAndWipesIt) {
  struct Step {
    std::chrono::milliseconds at;
    const char* step;
  };
  const std::vector<Step> steps{{0ms, "reading big.md (30 MiB)"},
                                {50ms, "laying out volume 1 of 3"},   // too soon after the first: not shown
                                {150ms, "laying out volume 2 of 3"},  // shown over the first, its rest blanked
                                {400ms, "done"}};
  for (const bool terminal : {true, false}) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::chrono::steady_clock::time_point now{};
    {
      ProgressLine line(f, terminal, [&now] { return now; });
      for (const Step& s : steps) {
        now = std::chrono::steady_clock::time_point{} + s.at;
        line.say(s.step);
      }
    }  // wiped as it goes
    const std::string expected = std::string("\rquire-bind: reading big.md (30 MiB)") +
                                 "\rquire-bind: laying out volume 2 of 3" +
                                 "\rquire-bind: done" + std::string(36 - 16, ' ') + "\rquire-bind: done" +
                                 "\r" + std::string(16, ' ') + "\r";
    EXPECT_EQ(written(f), terminal ? expected : "") << terminal;
    std::fclose(f);
  }
}

// A document large enough for a progress line, built with standard error a pipe and
// then a terminal: the same files, the pipe's words alone, the terminal's line wiped.
TEST(ProgressLine, OnlyATerminalSeesIt) {
  ScratchDir dir;
  std::string md;
  for (int k = 0; md.size() < long_build_bytes + 1000; ++k)
    md += "## Part " + std::to_string(k) + "\n\nSome text of the part, with *emphasis*.\n\n";
  write_file(dir / "big.md", md);
  const std::string build = "cd " + shell_quote(dir.str()) + " && " + shell_quote(bind_tool()) +
                            " build big.md --split -o ";
  ProgramResult piped = run_program(build + "piped.book");
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err.find("quire-bind: "), 0u);
  EXPECT_EQ(piped.err.find("reading"), std::string::npos) << piped.err;
  EXPECT_EQ(piped.err.find('\r'), std::string::npos) << piped.err;
  if (!have_program("script")) GTEST_SKIP() << "no script(1) to give quire-bind a terminal";
  ProgramResult shown = run_program("script -qec " + shell_quote(build + "shown.book") + " /dev/null");
  ASSERT_EQ(shown.status, 0) << shown.out;
  const size_t line = shown.out.find("quire-bind: reading big.md");
  ASSERT_NE(line, std::string::npos) << shown.out;
  // Wiped before the build's own words, which follow on a line of their own.
  const size_t said = shown.out.find("quire-bind: the book is written");
  ASSERT_NE(said, std::string::npos) << shown.out;
  EXPECT_EQ(shown.out[said - 1], '\r') << shown.out;
  EXPECT_EQ(shown.out.find_first_not_of(' ', shown.out.rfind('\r', said - 2) + 1), said - 1) << shown.out;
  EXPECT_EQ(read_file(dir / "shown-1.book"), read_file(dir / "piped-1.book"));
}

}  // namespace
}  // namespace quire::testing
