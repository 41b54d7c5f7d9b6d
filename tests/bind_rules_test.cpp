// quire-bind's command line: each mistake in one line, and an output that is never the
// source, nor a book's own file, nor a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <fstream>
#include <sys/stat.h>
#include <poll.h>
#include <pty.h>
#include <thread>
#include <csignal>
#include <sys/wait.h>

#include "bind/images/book_builder.h"
#include "bind/images/output_target.h"
#include "bind/documents/source_kind.h"
#include "bind/images/volume_split.h"
#include "host/book_loader.h"
#include "host/volume_mark.h"
#include "bind/documents/plain_source.h"
#include "bind/exports/plain_unpack.h"
#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

std::string repeated(const std::string& part, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += part;
  return out;
}

using testing::bytes_of;
using testing::file_type;
using testing::run_program;
using testing::ScratchDir;
namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(BindRules, EachInOneLine) {
  ScratchDir dir;
  testing::write_file(dir / "book.qbook", "\xEF\xBB\xBF@chapter A\nx\n");
  testing::write_file(dir / "nul.qbook", "@chapter A\nab\ncd\xC3\xA9\0e\n"s);
  testing::write_file(dir / "mz.qbook", "@jump 4D 5A 90\n@chapter A\nx\n");
  testing::write_file(dir / "junk", std::string(2000, 'j'));
  const std::string bind = testing::bind_tool() + " ";
  struct Case {
    std::string args;
    int status;
    std::string says;  // in standard error, or standard output on success
  };
  const std::vector<Case> cases{
      {"build " + (dir / "book.qbook") + " -o " + (dir / "bom.img"), 0, ""},
      {"build " + (dir / "nul.qbook") + " -o " + (dir / "nul.img"), 1, "nul.qbook:3: a NUL byte at column 4"},
      {"build " + (dir / "mz.qbook") + " -o " + (dir / "mz.img"), 1, "cannot begin with MZ"},
      {"build /dev/zero -o " + (dir / "zero.img"), 1, "too large for a book source"},
      {"build " + (dir / "book.qbook") + " --format program --reader /dev/zero -o " + (dir / "zero"), 1,
       "is not a quire program"},
      {"info " + (dir / "junk"), 1, "quire-bind: not a quire book: " + (dir / "junk") + ": "},
      {"unpack " + (dir / "junk") + " -o " + (dir / "junk.qbook"), 1, "quire-bind: not a quire book: "},
      {"build --help", 0, "--chapter-regex"},
      {"unpack --help", 0, "Usage: quire-bind unpack BOOK -o SOURCE"},
      {"export --help", 0, "Usage: quire-bind export BOOK --as text|printout|html"},
      {"info --help", 0, "Usage: quire-bind info BOOK"},
      {"build " + (dir / "book.qbook") + " --chapter-regex x -o " + (dir / "x"), 2, "for plain text"},
      {"build x.txt --chapter-regex '(' -o " + (dir / "x"), 2, "--chapter-regex ("},
      // Patterns that need backtracking are refused with the reason, not run.
      {"build x.txt --chapter-regex '(a)\\1' -o " + (dir / "x"), 2, "invalid escape sequence: \\1"},
      {"build x.txt --chapter-regex '^(?=Chapter)' -o " + (dir / "x"), 2, "invalid perl operator: (?="},
      // So are patterns whose matching would cost far more than reading the text: a
      // program past the bound, or one too large for the pattern's memory.
      {"build x.txt --chapter-regex '(?:[ab]*a[ab]{999})c' -o " + (dir / "x"), 2,
       "--chapter-regex (?:[ab]*a[ab]{999})c: the pattern is too large to match quickly: 1006 steps, at most 200"},
      {"build x.txt --chapter-regex '" + repeated("a{1000}", 100) + "' -o " + (dir / "x"), 2,
       "the pattern is too large to match quickly: at most 200"},
  };
  for (const Case& c : cases) {
    testing::ProgramResult r = run_program(bind + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    std::string said = c.status == 0 ? r.out : r.err;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.args << "\n" << said;
    if (c.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
    }
  }
  EXPECT_FALSE(fs::exists(dir / "nul.img"));
  EXPECT_FALSE(fs::exists(dir / "junk.qbook"));
  // A jump that begins with MZ is read once as the program's image, never as an executable.
  testing::ProgramResult r = run_program(bind + "build " + (dir / "mz.qbook") + " --format program -o " + (dir / "mz"));
  ASSERT_EQ(r.status, 0) << r.err;
  r = run_program(testing::reader_tool() + " --book " + (dir / "mz") + " --keys Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  // Standard input as the source.
  r = run_program("printf '# One\\n\\nText.\\n' | " + bind + "build - --from markdown -o " + (dir / "in.img") + " && " +
                  testing::reader_tool() + " --book " + (dir / "in.img") + " --keys Home --dump text 1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Text."), std::string::npos) << r.out;
}

// OUT is never the source itself, through any link, and a book's binary bytes never go to
// a terminal: in each case nothing is written.
TEST(BindRules, OutIsNeverTheSourceNorABookATerminal) {
  ScratchDir dir;
  const std::string source = "@chapter A\nx\n";
  testing::write_file(dir / "book.qbook", source);
  fs::create_symlink("book.qbook", dir / "link.qbook");
  const std::string bind = testing::bind_tool() + " ";
  ASSERT_EQ(run_program(bind + "build " + (dir / "book.qbook") + " -o " + (dir / "book.img")).status, 0);
  const std::string image = testing::read_file(dir / "book.img");
  int master = -1, slave = -1;
  char pty[256];
  ASSERT_EQ(openpty(&master, &slave, pty, nullptr, nullptr), 0);
  struct Case {
    std::string args;
    std::string says;
  };
  const std::vector<Case> cases{
      {"build " + (dir / "book.qbook") + " -o " + (dir / "book.qbook"), "itself"},
      {"build " + (dir / "book.qbook") + " -o " + (dir / "link.qbook"), "itself"},
      {"unpack " + (dir / "book.img") + " -o " + (dir / "book.img"), "itself"},
      {"export " + (dir / "book.img") + " --as html -o " + (dir / "book.img"), "itself"},
      {"build " + (dir / "book.qbook") + " -o " + pty, "is a terminal"},
      {"build " + (dir / "book.qbook") + " -o - >" + pty, "is a terminal"},
  };
  for (const Case& c : cases) {
    testing::ProgramResult r = run_program(bind + c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
  }
  EXPECT_EQ(testing::read_file(dir / "book.qbook"), source);
  EXPECT_EQ(file_type(dir / "link.qbook"), "link");
  EXPECT_EQ(testing::read_file(dir / "book.img"), image);
  pollfd nothing_sent{master, POLLIN, 0};
  EXPECT_EQ(poll(&nothing_sent, 1, 0), 0);
  // A source unpacked to a terminal is text, and goes there.
  EXPECT_EQ(run_program(bind + "unpack " + (dir / "book.img") + " -o " + pty).status, 0);
  close(slave);
  close(master);
}

}  // namespace
}  // namespace quire
