// Manual pages made into books: roff source formatted by the system's formatter, or a
// page formatted already as man gives it to a pager; its marks as the highlight, never
// as characters; its sections and subsections the chapters; its own name the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bind/documents/man_source.h"
#include "support/bind_support.h"
#include "support/run_program.h"

namespace quire::testing {
namespace {

std::string bold(const std::string& word) {
  std::string out;
  for (char c : word) out += std::string{c, '\b', c};
  return out;
}

std::string underlined(const std::string& word) {
  std::string out;
  for (char c : word) out += std::string{'_', '\b', c};
  return out;
}

std::string text_of(const LaidLine& line) {
  std::string out;
  for (const LaidRun& run : line.runs) out += run.text;
  return out;
}

// The highlighted words of a line, each run one.
std::vector<std::string> highlighted(const LaidLine& line) {
  std::vector<std::string> out;
  for (const LaidRun& run : line.runs)
    if (run.highlighted) out.push_back(run.text);
  return out;
}

TEST(ManSource, MarksBecomeTheHighlightAndNeverShow) {
  struct Case {
    std::string line, shown;
    std::vector<std::string> highlighted;
  };
  const std::vector<Case> cases{
      {"     " + bold("tmux") + " " + bold("-f") + " " + underlined("file"), "     tmux -f file", {"tmux", "-f", "file"}},
      {"     \x1b[1mtmux\x1b[0m [\x1b[4mcommand\x1b[24m]", "     tmux [command]", {"tmux", "command"}},
      // Colours' numbers, links and a bullet struck over are no text either.
      {"     \x1b[38;5;208;1mhot\x1b[22;39m \x1b]8;;https://x.org\x1b\\link\x1b]8;;\x1b\\ +\bo end", "     hot link o end",
       {"hot", "o"}},
      {"     caf\xc3\xa9\b\xc3\xa9 \x7f" "done", "     café done", {"é"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const LaidBook book = read_formatted_page("NAME\n" + c.line + "\n");
    ASSERT_EQ(book.chapters.size(), 1u);
    ASSERT_EQ(book.chapters[0].lines.size(), 2u);
    EXPECT_EQ(text_of(book.chapters[0].lines[1]), c.shown);
    EXPECT_EQ(highlighted(book.chapters[0].lines[1]), c.highlighted);
  }
}

TEST(ManSource, SectionsAndSubsectionsAreTheChapters) {
  const std::string page = "TOOL(1)             General Commands Manual             TOOL(1)\n\n" + bold("NAME") +
                           "\n       tool - does a thing\n\n" + bold("OPTIONS") + "\n   " + bold("Common options") +
                           "\n       " + bold("-v") + "     be verbose\n\n   " + bold("Rare") + "\n       " +
                           bold("-q") + "     be quiet\n\n" + bold("SEE ALSO") +
                           "\n       other(1)\n\ntool 1.0                     2024-01-01                     TOOL(1)\n";
  const LaidBook book = read_formatted_page(page);
  EXPECT_EQ(book.title, "TOOL(1)");
  struct Expected {
    std::string subject;
    unsigned depth;
    std::string first_line;
  };
  const std::vector<Expected> expected{{"NAME", 0, "NAME"},
                                       {"OPTIONS", 0, "OPTIONS"},
                                       {"Common options", 1, "   Common options"},
                                       {"Rare", 1, "   Rare"},
                                       {"SEE ALSO", 0, "SEE ALSO"}};
  ASSERT_EQ(book.chapters.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(book.chapters[k].subject, expected[k].subject);
    EXPECT_EQ(book.chapters[k].depth, expected[k].depth);
    EXPECT_EQ(text_of(book.chapters[k].lines.front()), expected[k].first_line);
  }
  // The header and footer frame the page; they are no text of it.
  for (const LaidChapter& chapter : book.chapters)
    for (const LaidLine& line : chapter.lines) EXPECT_EQ(text_of(line).find("TOOL(1)"), std::string::npos);
  // The same page with no marks at all reads the same.
  std::string plain = page;
  for (size_t at; (at = plain.find('\b')) != std::string::npos;) plain.erase(at, 2);
  const LaidBook unmarked = read_formatted_page(plain);
  ASSERT_EQ(unmarked.chapters.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(unmarked.chapters[k].subject, expected[k].subject);
}

// man formats for the terminal it pages in: a page wider than the book's text has its
// wrapped paragraphs joined, to fold at the book's width, and its short lines kept.
TEST(ManSource, APageFormattedWiderIsJoinedWhereTheFormatterWrapped) {
  const std::string header = "TOOL(1)" + std::string(38, ' ') + "Manual" + std::string(32, ' ') + "TOOL(1)";
  ASSERT_EQ(header.size(), 90u);  // the formatter's width: the next word fits no line
  const std::string words = "word word word word word word word word word word word word word word word word";
  const std::string page = header + "\n\n" + bold("DESCRIPTION") + "\n       " + words + "\n       " + words +
                           "\n       ending here.\n\n       $ tool -a\n       $ tool -b\n";
  const LaidBook book = read_formatted_page(page);
  ASSERT_EQ(book.chapters.size(), 1u);
  const std::vector<LaidLine>& lines = book.chapters[0].lines;
  std::vector<std::string> texts;
  for (const LaidLine& line : lines) texts.push_back(text_of(line));
  EXPECT_EQ(texts, (std::vector<std::string>{"DESCRIPTION", "       " + words + " " + words + " ending here.", "",
                                             "       $ tool -a", "       $ tool -b"}));
  EXPECT_EQ(lines[1].hang, 7u);
}

TEST(ManSource, KnownByContent) {
  struct Case {
    std::string text;
    bool roff, formatted;
  };
  const std::vector<Case> cases{
      {".TH TOOL 1\n.SH NAME\n", true, false},
      {"'\\\" t\n.\\\" a comment\n.de Xx\n..\n.if n .ds Q \\&\"\n.TH TOOL 1\n", true, false},
      {".\\\" $OpenBSD$\n.Dd $Mdocdate$\n.Dt TMUX 1\n", true, false},
      // Generators' macros first, bodies and all.
      {".de1 rstReportMargin\n\\\\$1 \\\\n[an-margin]\nlevel text\n..\n.if n \\{\\\n.  ds C` \"\"\n.\\}\n.TH CMAKE 1\n", true, false},
      {"Some text\n.TH TOOL 1\n", false, false},
      {"# A heading\n", false, false},
      {"\nTOOL(1)     General Commands Manual     TOOL(1)\n\nNAME\n", false, true},
      {bold("TOOL(1)") + "   Manual   " + bold("TOOL(1)") + "\n", false, true},
      {"CALLGRIND CONTROL(1)     callgrind_control     CALLGRIND CONTROL(1)\n", false, true},
      {"TOOL(1) says the first line, and so does OTHER(1)\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_roff_page(c.text), c.roff);
    EXPECT_EQ(looks_like_formatted_page(c.text), c.formatted);
  }
}

const char* const tmux_page = "/usr/share/man/man1/tmux.1.gz";

bool have_tmux_page() { return std::filesystem::exists(tmux_page) && have_program("man"); }

ProgramResult shown(const std::string& args) { return run_program(shell_quote(reader_tool()) + " --keys " + args); }

TEST(ManSource, TmuxsPageFromItsSource) {
  if (!have_tmux_page()) GTEST_SKIP() << "tmux's manual page or man is not installed";
  const ProgramResult index = shown(std::string("'' ") + tmux_page);
  ASSERT_EQ(index.status, 0) << index.err;
  for (const char* row : {"TMUX(1)", "      1 NAME", "      2 SYNOPSIS", "      3 DESCRIPTION"})
    EXPECT_NE(index.out.find(row), std::string::npos) << row << " in\n" << index.out;
  // Every chapter, in every volume, shows the page's text and no roff and no mark.
  ScratchDir dir;
  const ProgramResult built = run_program(shell_quote(bind_tool()) + " build " + tmux_page + " --split -o " +
                                          shell_quote(dir / "tmux.book"));
  ASSERT_EQ(built.status, 0) << built.err;
  std::string text;
  for (int v = 1; std::filesystem::exists(dir / ("tmux-" + std::to_string(v) + ".book")); ++v)
    text += run_program(shell_quote(bind_tool()) + " export --as text " + shell_quote(dir / ("tmux-" + std::to_string(v) + ".book"))).out;
  EXPECT_NE(text.find("tmux is a terminal multiplexer"), std::string::npos);
  for (const char* never : {"\b", "\x1b", ".Dd", ".Sh", "\\fB"}) EXPECT_EQ(text.find(never), std::string::npos) << never;
  // The page man gives a pager reads as the same book.
  const ProgramResult paged = run_program("MANWIDTH=77 MAN_KEEP_FORMATTING=1 man -P cat tmux | " +
                                          shell_quote(reader_tool()) + " --keys '' -");
  EXPECT_EQ(paged.status, 0) << paged.err;
  EXPECT_EQ(paged.out, index.out);
}

// A page that is another's (.so man7/thing.7) reads as that page, from its manual's folder.
TEST(ManSource, APageThatIsAnothersReadsAsThatOne) {
  if (!have_program("man")) GTEST_SKIP() << "man is not installed";
  ScratchDir dir;
  std::filesystem::create_directories(dir / "man7");
  std::filesystem::create_directories(dir / "man3");
  write_file(dir / "man7/thing.7", ".TH THING 7\n.SH NAME\nthing \\- the zebrafinch page\n.SH DESCRIPTION\nWords.\n");
  write_file(dir / "man3/link.3", ".so man7/thing.7\n");
  ASSERT_EQ(run_program("gzip " + shell_quote(dir / "man3/link.3")).status, 0);
  const ProgramResult r = shown("'' " + shell_quote(dir / "man3/link.3.gz"));
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* shows : {"THING(7)", "      2 DESCRIPTION"}) EXPECT_NE(r.out.find(shows), std::string::npos) << r.out;
}

TEST(ManSource, WithoutAFormatterOneLineSaysSo) {
  ScratchDir dir;
  write_file(dir / "tool.1", ".TH TOOL 1\n.SH NAME\ntool \\- does a thing\n");
  const ProgramResult r = run_program("PATH=" + shell_quote(dir.str()) + " " + shell_quote(reader_tool()) +
                                      " --keys '' " + shell_quote(dir / "tool.1"));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "quire: " + dir / "tool.1" +
                       ": a manual page is formatted by man, groff or mandoc, and none of them is installed\n");
}

}  // namespace
}  // namespace quire::testing
