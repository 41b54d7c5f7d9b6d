// quire FILE: which operand is the book, and what a file becomes: a book as it is, or a
// document made into a book as quire-bind build makes it, gzipped or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bind/bytes.h"
#include "host/book_loader.h"
#include "host/volume_mark.h"
#include "quire/command_line.h"
#include "bind/documents/gzip_stream.h"
#include "quire/opened_book.h"
#include "support/bind_support.h"
#include "support/long_document.h"
#include "support/test_book.h"

namespace quire::testing {
namespace {

// One chapter a level-2 heading, under a lone title; the euro sign has no code page 437
// form, so the builder warns about it.
constexpr const char* notes_md =
    "# Notes\n\n## First\n\nCosts 5 \xE2\x82\xAC, paid.\n\n## Second\n\nThe second chapter.\n";
constexpr const char* notes_txt = "Part one\nIts line.\n\fPart two\nIts line.\n";

// quire --keys '' ARGS in the folder, its standard input from PIPED when given.
ProgramResult run_quire(const ScratchDir& dir, const std::string& args, const std::string& piped = "") {
  return run_program("cd " + shell_quote(dir.str()) + " && " + (piped.empty() ? "" : piped + " | ") +
                     shell_quote(reader_tool()) + " --keys '' " + args);
}

std::string first_row(const std::string& screen) { return screen.substr(0, screen.find('\n')); }

class OpenFile : public ::testing::Test {
 protected:
  void SetUp() override {
    BookImage image = make_book(3);
    write_book(dir / "book.img", image);
    write_file(dir / "notes.md", notes_md);
    write_file(dir / "notes.txt", notes_txt);
    write_file(dir / "blob.bin", std::string("\x7F" "ELF\0\0\1\0plain words", 18));
    write_file(dir / "broken.book", "no book at all\n");
    std::filesystem::create_directory(dir / "sub");
    ASSERT_EQ(run_program("gzip -c " + shell_quote(dir / "notes.md") + " >" + shell_quote(dir / "notes.md.gz")).status, 0);
  }
  ScratchDir dir;
};

struct OperandCase {
  const char* args;
  const char* piped;    // a command whose output is quire's standard input, or ""
  const char* same_as;  // the arguments of a run whose screen this one must show, or nullptr
  const char* shows;    // text on the screen, or nullptr
  int status;
  const char* says;     // standard error, whole, or nullptr for "whatever the build warns"
};

TEST_F(OpenFile, TheFirstOperandThatNamesAFileIsTheBook) {
  const OperandCase cases[] = {
      {"book.img 2", "", "--book book.img 2", "c2 l1 ", 0, ""},
      {"- 2", "cat book.img", "--book book.img 2", nullptr, 0, ""},
      {"notes.md", "", nullptr, "Chapter Subject", 0, nullptr},
      {"notes.md.gz", "", "notes.md", nullptr, 0, nullptr},
      {"--from markdown -", "cat notes.md", "notes.md", nullptr, 0, nullptr},
      {"notes.txt", "", nullptr, "Part two", 0, ""},
      {"nothere.md", "", nullptr, nullptr, 2, "quire: nothere.md: no such file\n"},
      {"sub/nothere", "", nullptr, nullptr, 2, "quire: sub/nothere: no such file\n"},
      {"sub", "", nullptr, nullptr, 2, "quire: sub: is a folder, neither a book nor a document\n"},
      {"blob.bin", "", nullptr, nullptr, 2, "quire: blob.bin: a binary file, neither a book nor a document\n"},
      {"broken.book", "", nullptr, nullptr, 2, nullptr},
      // A first operand that names no file is refused unless it is a chapter number.
      {"CHANGELOGG", "", nullptr, nullptr, 2, "quire: CHANGELOGG: no such file\n"},
      {"nothere 3", "", nullptr, nullptr, 2, "quire: nothere: no such file\n"},
      {"-x notes.md", "", nullptr, nullptr, 2, "quire: unknown option -x (see quire --help)\n"},
      {"notes.md -m", "", nullptr, nullptr, 2, "quire: unknown option -m (see quire --help)\n"},
      {"3", "", "-- 3", "Chapter 3", 0, ""},
      {"-3", "", "-- 3", "Chapter 3", 0, ""},
      // Options after the file are honoured as before it; "--" still begins the tail.
      {"book.img 2 --mono --dump cells", "", "--mono --dump cells --book book.img 2", nullptr, 0, ""},
      {"book.img -- 2", "", "--book book.img 2", nullptr, 0, ""},
      {"book.img 2 --from-start", "", "--book book.img 2", nullptr, 0, ""},
      {"-- abc", "", "", nullptr, 0, ""},
      {"-- notes.md", "", "", nullptr, 0, ""},
      {"--book book.img notes.md", "", "--book book.img", nullptr, 0, ""},
  };
  for (const OperandCase& c : cases) {
    SCOPED_TRACE(c.args);
    ProgramResult r = run_quire(dir, c.args, c.piped);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.says) {
      EXPECT_EQ(r.err, c.says);
    }
    if (c.status != 0) {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      continue;
    }
    if (c.same_as) {
      EXPECT_EQ(r.out, run_quire(dir, c.same_as).out);
    }
    if (c.shows) {
      EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
    }
  }
  // The cells show the monochrome table's colours, which the colour screen lacks.
  EXPECT_NE(run_quire(dir, "book.img 2 --mono --dump cells").out, run_quire(dir, "book.img 2 --dump cells").out);
  ProgramResult refused = run_quire(dir, "broken.book");
  EXPECT_EQ(refused.err.rfind("quire: broken.book: not a quire book: ", 0), 0u) << refused.err;
}

// Each message names the file as the user gave it and says what is wrong with it.
TEST_F(OpenFile, MessagesNameTheFileAndWhatIsWrong) {
  ASSERT_EQ(run_program("cd " + shell_quote(dir.str()) + " && printf '' | gzip >empty.md.gz && gzip -c book.img >book.img.gz && " +
                        "cp notes.md.gz trailing.md.gz && printf 'junk' >>trailing.md.gz")
                .status,
            0);
  write_file(dir / "twice.qbook", "@title T\n@chapter A\nline\n@chapter B\n@same 1\n@same 1\n");
  write_file(dir / "line0.qbook", "@title T\n@chapter A\nline\n@chapter B\n@same 1 0 1\n");
  const OperandCase cases[] = {
      {"empty.md.gz", "", nullptr, nullptr, 2, "quire: empty.md.gz: holds no text, and a book needs some\n"},
      {"--book -", "cat book.img.gz", nullptr, nullptr, 2,
       "quire: standard input: gzipped, not a book image as it is: quire FILE (or quire - for standard input) unpacks it\n"},
      {"--book book.img.gz", "", nullptr, nullptr, 2,
       "quire: book.img.gz: gzipped, not a book image as it is: quire FILE (or quire - for standard input) unpacks it\n"},
      {"book.img.gz 2", "", "--book book.img 2", nullptr, 0, ""},
      {"trailing.md.gz", "", "notes.md", nullptr, 0, nullptr},
  };
  for (const OperandCase& c : cases) {
    SCOPED_TRACE(c.args);
    ProgramResult r = run_quire(dir, c.args, c.piped);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.says) {
      EXPECT_EQ(r.err, c.says);
    }
    if (c.same_as) {
      EXPECT_EQ(r.out, run_quire(dir, c.same_as).out);
    }
  }
  // Bytes after the gzip stream's end are one warning, before the builder's own.
  ProgramResult trailing = run_quire(dir, "trailing.md.gz");
  EXPECT_EQ(trailing.err.rfind("quire: trailing.md.gz: 4 bytes after the gzip stream's end, left out\n", 0), 0u) << trailing.err;
  // A chapter that shares lines twice, or from a line 0, is told what is wrong.
  ProgramResult twice = run_quire(dir, "twice.qbook");
  EXPECT_NE(twice.err.find("twice.qbook:6: @same 1: the chapter reads chapter 1's lines already"), std::string::npos) << twice.err;
  ProgramResult line0 = run_quire(dir, "line0.qbook");
  EXPECT_NE(line0.err.find("line0.qbook:5: @same 1 0 1: lines are counted from 1, not 0"), std::string::npos) << line0.err;
}

// The same builder with the same choices: the book quire makes in memory reads as the
// one quire-bind build writes, from where it opens on, and with --warnings the build says
// the same on standard error first.
TEST_F(OpenFile, ADocumentIsTheBookQuireBindBuilds) {
  write_file(dir / "parts.txt", "Part one\nIts line.\nPart two\nIts line.\n");
  struct Case {
    const char* file;
    const char* choices;
    const char* keys;
  };
  for (const Case& c : {Case{"notes.md", "", "''"}, Case{"notes.md", "", "Down,Enter"},
                        Case{"notes.md", "--chapters 1", "Enter"}, Case{"notes.txt", "", "Enter,Right,Down"},
                        Case{"parts.txt", "--chapter-regex '^Part'", "Enter,Right"},
                        Case{"notes.md", "--from text", "''"}}) {
    SCOPED_TRACE(std::string(c.file) + " " + c.choices);
    ProgramResult bound = run_program("cd " + shell_quote(dir.str()) + " && " + shell_quote(bind_tool()) + " build " +
                                      c.file + " " + c.choices + " -o built.img");
    ASSERT_EQ(bound.status, 0) << bound.err;
    ProgramResult from_book = run_quire(dir, std::string("--keys ") + c.keys + " --book built.img");
    ProgramResult from_file =
        run_quire(dir, std::string("--warnings --keys ") + c.keys + " " + c.choices + " " + c.file);
    EXPECT_EQ(from_file.status, 0) << from_file.err;
    EXPECT_EQ(from_file.out, from_book.out);
    EXPECT_EQ(from_file.err, bound.err);
  }
  // A choice that does not fit the document, and a build that fails, end with status 2
  // before any screen: the build's one problem as quire's line, or its problems and then
  // quire's line.
  ProgramResult misfit = run_quire(dir, "--chapters 2 notes.txt");
  EXPECT_EQ(misfit.status, 2);
  EXPECT_EQ(misfit.err, "quire: --chapters is for Markdown and HTML (--from markdown, --from html)\n");
  write_file(dir / "empty.txt", "");
  write_file(dir / "euros.md", "# Euros\n\n5 \xE2\x82\xAC\n\n6 \xE2\x82\xAC\n");
  write_file(dir / "twice.qbook", "@chapter A\n@nosuch 1\n@nosuch2 2\nText\n");
  struct Refusal {
    const char* args;
    long problems;  // lines quire-bind says
  };
  for (const Refusal& c : {Refusal{"--strict notes.md", 1}, Refusal{"empty.txt", 1}, Refusal{"--strict euros.md", 1},
                           Refusal{"twice.qbook", 2}}) {
    SCOPED_TRACE(c.args);
    ProgramResult refused = run_quire(dir, c.args);
    ProgramResult bind_refused = run_program("cd " + shell_quote(dir.str()) + " && " + shell_quote(bind_tool()) +
                                             " build " + c.args + " -o refused.img");
    ASSERT_EQ(bind_refused.status, 1);
    ASSERT_EQ(std::count(bind_refused.err.begin(), bind_refused.err.end(), '\n'), c.problems) << bind_refused.err;
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    // quire-bind's own lines name quire-bind; quire says them as its own.
    std::string bind_line = bind_refused.err;
    if (bind_line.starts_with("quire-bind: ")) bind_line.erase(0, 12);
    EXPECT_EQ(refused.err, c.problems == 1 ? "quire: " + bind_line
                                           : bind_line + "quire: twice.qbook: not made into a book, for the problems above\n");
  }
}

// With no chapter asked for, a document of several chapters opens at its index; a
// chapter in the command tail opens as in any book.
TEST_F(OpenFile, ADocumentOpensAtItsContents) {
  // The title heading followed straight by its first chapter is no chapter of its own.
  EXPECT_NE(run_quire(dir, "notes.md").out.find("2 Second"), std::string::npos);
  EXPECT_EQ(run_quire(dir, "notes.md 2").out, run_quire(dir, "--keys Down,Enter notes.md").out);
  // A document that says where it opens opens there.
  write_file(dir / "start.md", std::string("<!-- quire\n@in_chapter_view 1\n-->\n") + notes_md);
  EXPECT_EQ(run_quire(dir, "start.md").out, run_quire(dir, "start.md 1").out);
  // A single chapter opens at its text.
  write_file(dir / "one.txt", "Only this.\n");
  std::string one = run_quire(dir, "one.txt").out;
  EXPECT_NE(first_row(one).find("Chapter 1"), std::string::npos) << one;
  EXPECT_NE(one.find("Only this."), std::string::npos) << one;
}

// quire is read, not written: by default it says at most one line about a document, and
// only of what the reader sees; --warnings says all that quire-bind build says.
TEST_F(OpenFile, ADocumentIsReadQuietly) {
  const std::string html_and_euro = "# Costs\n\n<b>5</b> \xE2\x82\xAC\n";  // tags dropped, EUR spelled out
  const std::string smile = "# Smiles\n\nA <i>smile</i>: \xF0\x9F\x98\x80\n";  // no form of its own
  struct Case {
    const char* file;
    std::string text;
    const char* says;  // the one line by default, after the file's name, or "" for none
  };
  const Case cases[] = {
      {"authoring.md", html_and_euro, ""},
      {"smile.md", smile, ": warning: "},  // of the whole document: no line
      {"latin.txt", "Caf\xE9 au lait\n", ":1:4: warning: the text is not valid UTF-8 (byte 0xE9)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file(dir / c.file, c.text);
    ProgramResult bound = run_program("cd " + shell_quote(dir.str()) + " && " + shell_quote(bind_tool()) + " build " +
                                      c.file + " -o quiet.img");
    ASSERT_EQ(bound.status, 0) << bound.err;
    EXPECT_NE(bound.err, "");
    ProgramResult quiet = run_quire(dir, c.file);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(run_quire(dir, std::string("--warnings ") + c.file).err, bound.err);
    EXPECT_EQ(quiet.out, run_quire(dir, std::string("--warnings ") + c.file).out);
    if (std::string(c.says).empty()) {
      EXPECT_EQ(quiet.err, "");
      continue;
    }
    EXPECT_EQ(std::count(quiet.err.begin(), quiet.err.end(), '\n'), 1) << quiet.err;
    const std::string says = std::string(c.file) + c.says;
    EXPECT_EQ(quiet.err.substr(0, says.size()), says) << quiet.err;
    // The one line is one of quire-bind's, told how to have the rest.
    EXPECT_NE(bound.err.find(quiet.err.substr(0, quiet.err.find(" (--warnings"))), std::string::npos) << quiet.err;
  }
}

}  // namespace
}  // namespace quire::testing
