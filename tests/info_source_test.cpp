// Info manuals made into books: a chapter for each node in the order of the menus, depth
// first, what only an info reader uses left out, menus and cross-references as text, and
// a split manual read as one from any of its files.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "bind/documents/info_source.h"
#include "support/bind_support.h"
#include "support/run_program.h"

namespace quire::testing {
namespace {

using namespace std::string_literals;

const std::string tiny_nodes =
    "\x1f\nFile: tiny.info,  Node: Top,  Next: Usage,  Up: (dir)\n\n"
    "Tiny\n****\n\nA tiny manual.\n\n* Menu:\n\n"
    "* Usage::               How to use it.\n"
    "* Invoking: Running.    Running it.\n"
    "* Index::\n\n"
    "\x1f\nFile: tiny.info,  Node: Running,  Next: Index,  Prev: Usage,  Up: Top\n\n"
    "2 Running\n=========\n\nRun it twice.  *Note Usage::, and more (*note the\noptions: Usage.).\n"
    "\x1f\nFile: tiny.info,  Node: Usage,  Next: Options,  Prev: Top,  Up: Top\n\n"
    "1 Usage\n=======\n\n* Menu:\n\n* Options::   The options.\n\n"
    "\x1f\nFile: tiny.info,  Node: Options,  Up: Usage\n\n"
    "1.1 Options\n-----------\n\nThe zebrafinch option.\n"
    "\x1f\nFile: tiny.info,  Node: Orphan,  Up: Top\n\nNobody names this node.\n"
    "\x1f\nFile: tiny.info,  Node: Index,  Prev: Running,  Up: Top\n\n"
    "Index\n*****\n\n\0\b[index\0\b]\n* Menu:\n\n"
    "* zebrafinch:                            Options.              (line 6)\n\n"s;

const std::string tiny_tables =
    "\x1f\nTag Table:\nNode: Top\x7f" "100\n\x1f\nEnd Tag Table\n\n\x1f\nLocal Variables:\ncoding: utf-8\nEnd:\n";

const std::string tiny = "This is tiny.info, produced by makeinfo version 6.8 from tiny.texi.\n\n" + tiny_nodes + tiny_tables;

std::string text_of(const LaidChapter& chapter) {
  std::string out;
  for (const LaidLine& line : chapter.lines) {
    for (const LaidRun& run : line.runs) out += run.text;
    out += '\n';
  }
  return out;
}

TEST(InfoSource, NodesAreChaptersInTheOrderOfTheMenus) {
  const LaidBook book = read_info_manual(tiny);
  struct Expected {
    std::string subject;
    unsigned depth;
  };
  // Depth first from Top; the node no menu names comes after, in the file's order.
  const std::vector<Expected> expected{{"Top", 0}, {"Usage", 0}, {"Options", 1}, {"Running", 0}, {"Index", 0},
                                       {"Orphan", 0}};
  ASSERT_EQ(book.chapters.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(book.chapters[k].subject, expected[k].subject) << k;
    EXPECT_EQ(book.chapters[k].depth, expected[k].depth) << k;
  }
  EXPECT_EQ(book.title, "Tiny");
}

TEST(InfoSource, OnlyTheTextShows) {
  const LaidBook book = read_info_manual(tiny);
  std::string all;
  for (const LaidChapter& chapter : book.chapters) all += text_of(chapter);
  for (const std::string& never : {"\x1f"s, "\0"s, "\b"s, "File:"s, "Tag Table"s, "coding:"s, "::"s, "*note"s, "*Note"s,
                                  "(line"s, "produced by makeinfo"s, "****"s})
    EXPECT_EQ(all.find(never), std::string::npos) << never << " in\n" << all;
  struct Shown {
    size_t chapter;
    std::string text;
  };
  for (const Shown& s : {Shown{0, "Tiny\n\u2500\u2500\u2500\u2500\n"}, Shown{0, "  Usage                 How to use it."},
                         Shown{0, "  Invoking  Running     Running it."},
                         // The line a reference spans stays a line.
                         Shown{3, "See Usage, and more (see the\noptions.).\n"}, Shown{4, "  zebrafinch"}})
    EXPECT_NE(text_of(book.chapters[s.chapter]).find(s.text), std::string::npos)
        << s.text << " in\n" << text_of(book.chapters[s.chapter]);
  // Headings and the names a menu offers are in the highlight colour.
  const std::vector<LaidLine>& top = book.chapters[0].lines;
  ASSERT_GE(top.size(), 2u);
  EXPECT_EQ(top[1].runs[0].text, "Tiny");
  EXPECT_TRUE(top[1].runs[0].highlighted);
}

TEST(InfoSource, KnownByContentAndByName) {
  EXPECT_TRUE(looks_like_info(tiny));
  EXPECT_TRUE(looks_like_info("This is x.info.\n\x1f\nIndirect:\nx.info-1: 100\n"));
  EXPECT_FALSE(looks_like_info("# A heading\n\nFile: Node: a text that talks of info\n"));
  for (const char* name : {"grep.info", "/usr/share/info/find.info-2", "GREP.INFO"}) EXPECT_TRUE(names_an_info_file(name)) << name;
  for (const char* name : {"info", "grep.info-", "grep.info-x", "notes.txt"}) EXPECT_FALSE(names_an_info_file(name)) << name;
}

// What quire shows of FILE with these keys; the status, and the screen.
ProgramResult shown(const std::string& file, const std::string& keys = "") {
  return run_program(shell_quote(reader_tool()) + " --keys " + shell_quote(keys) + " " + shell_quote(file));
}

std::string find_keys(const std::string& word) {
  std::string keys = "/";
  for (char c : word) keys += std::string(",") + c;
  return keys + ",Enter";
}

// The manual split: its first file holds the indirect table, its parts the nodes, the
// last part gzipped. The word only the last part holds is found from every file.
TEST(InfoSource, ASplitManualReadsAsOneFromAnyOfItsFiles) {
  ScratchDir dir;
  const size_t cut = tiny_nodes.find("\x1f\nFile: tiny.info,  Node: Options");
  write_file(dir / "tiny.info",
             "This is tiny.info.\n\n\x1f\nIndirect:\ntiny.info-1: 60\ntiny.info-2: 900\n" + tiny_tables);
  write_file(dir / "tiny.info-1", "This is tiny.info.\n\n" + tiny_nodes.substr(0, cut));
  write_file(dir / "tiny.info-2", "This is tiny.info.\n\n" + tiny_nodes.substr(cut));
  ASSERT_EQ(run_program("gzip " + shell_quote(dir / "tiny.info-2")).status, 0);
  const ProgramResult whole = shown(dir / "tiny.info", find_keys("zebrafinch"));
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_NE(whole.out.find("The zebrafinch option."), std::string::npos) << whole.out;
  for (const std::string& file : {dir / "tiny.info-1", dir / "tiny.info-2.gz"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(shown(file, find_keys("zebrafinch")).out, whole.out);
  }
  // Without its first file, the parts are read by their numbers.
  std::filesystem::remove(dir / "tiny.info");
  EXPECT_NE(shown(dir / "tiny.info-1", find_keys("zebrafinch")).out.find("The zebrafinch option."), std::string::npos);
  // A part the table names and the folder lacks is named in one line.
  write_file(dir / "tiny.info", "This is tiny.info.\n\n\x1f\nIndirect:\ntiny.info-1: 60\ntiny.info-3: 900\n" + tiny_tables);
  const ProgramResult missing = shown(dir / "tiny.info");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "quire: " + dir / "tiny.info-3" + ": no such file, yet " + dir / "tiny.info" +
                             " names it as a part\n");
}

TEST(InfoSource, GrepsManualShowsItsNodesByDepth) {
  const std::string grep = "/usr/share/info/grep.info.gz";
  if (!std::filesystem::exists(grep)) GTEST_SKIP() << "grep's info manual is not installed";
  const ProgramResult index = shown(grep);
  ASSERT_EQ(index.status, 0) << index.err;
  for (const char* row : {"      1 Top", "      3 Invoking", "      4   Command-line Options"})
    EXPECT_NE(index.out.find(row), std::string::npos) << row << " in\n" << index.out;
  // quire-bind makes the same book of it, as a DOS program too.
  ScratchDir dir;
  for (const char* format : {"image", "exe"}) {
    SCOPED_TRACE(format);
    const std::string out = dir / (format == std::string("exe") ? "grep.exe" : "grep.book");
    const ProgramResult built =
        run_program(shell_quote(bind_tool()) + " build " + grep + " --split --format " + format + " -o " + shell_quote(out));
    EXPECT_EQ(built.status, 0) << built.err;
  }
  EXPECT_EQ(shown(dir / "grep-1.book").out, index.out);
}

TEST(InfoSource, TheWordOfASplitManualsLastPartIsFoundFromItsFirst) {
  const std::string folder = "/usr/share/info/";
  if (!std::filesystem::exists(folder + "gnupg.info-2.gz")) GTEST_SKIP() << "GnuPG's info manual is not installed";
  for (const char* first : {"gnupg.info.gz", "gnupg.info-1.gz"}) {
    SCOPED_TRACE(first);
    const ProgramResult found = shown(folder + first, find_keys("Aleksander"));
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_NE(found.out.find("Janusz Aleksander Urbanowicz"), std::string::npos) << found.out;
  }
}

TEST(InfoSource, EveryInfoFileOnThisMachineOpens) {
  const std::string folder = "/usr/share/info/";
  DIR* d = opendir(folder.c_str());
  if (!d) GTEST_SKIP() << "no " << folder;
  std::vector<std::string> files;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.ends_with(".info.gz") || name.find(".info-") != std::string::npos || name == "dir" || name.ends_with(".info"))
      files.push_back(folder + name);
  }
  closedir(d);
  if (files.empty()) GTEST_SKIP() << "no info files in " << folder;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const ProgramResult r = shown(file, "End,Enter");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("File: "), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace quire::testing
