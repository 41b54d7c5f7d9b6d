// --book - reads the book from standard input, within the same bounds as a book file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/run_program.h"
#include "support/test_book.h"

namespace quire::testing {
namespace {

// Runs the built program through shell pipelines: a book piped in must give the same screen as the
// same book opened by path, and input that is no book must end in a one-line error.
std::string quire_cmd(const std::string& args) { return shell_quote(QUIRE_BINARY) + " " + args; }

TEST(BookOnStdin, APipedBookReadsAsTheFileDoes) {
  std::string book = temp_path("stdin.book");
  BookImage image = make_book(4);
  write_book(book, image);
  // The keys go into the command unquoted, so the empty list brings its own quotes; without them
  // --keys would take the 3 as its value.
  for (const char* keys : {"''", "Down,PgDn", "Enter,Down,Enter"}) {
    SCOPED_TRACE(keys);
    ProgramResult from_file = run_program(quire_cmd("--book " + shell_quote(book) + " --keys " + keys + " 3"));
    ProgramResult piped = run_program("cat " + shell_quote(book) + " | " + quire_cmd(std::string("--book - --keys ") + keys + " 3"));
    ASSERT_EQ(from_file.status, 0) << from_file.err;
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, from_file.out);
  }
}

TEST(BookOnStdin, WhatIsNoBookIsRefusedInOneLine) {
  struct Case {
    const char* input;
    const char* says;
  };
  // The second input never ends, so the reader must stop at its own bound; `true` sends nothing at
  // all.
  for (const Case& c : {Case{"head -c 300000 /dev/zero", "standard input: more than"},
                        Case{"cat /dev/zero", "standard input: more than"},
                        Case{"printf 'not a book'", "standard input: "}, Case{"true", "standard input: "}}) {
    SCOPED_TRACE(c.input);
    ProgramResult r = run_program(std::string(c.input) + " | " + quire_cmd("--book - --keys ''"));
    // A pipeline's status is its last command's, here quire's and not the feeder's.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // Searching back from position 0 can match only there, making this a prefix test.
    EXPECT_EQ(r.err.rfind(std::string("quire: ") + c.says, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
}  // namespace quire::testing
