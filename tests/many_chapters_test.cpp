// A book of more chapters than 16 bits count (a document of 100,000 chapters, read as
// volumes) reads right from end to end: every number shown, typed, given on the command
// line or printed is the chapter's own, past 65,535 as before it.
#include <gtest/gtest.h>

#include <string>

#include "support/bind_support.h"
#include "support/run_program.h"

namespace quire::testing {
namespace {

constexpr unsigned chapters = 100'000;

class ManyChapters : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string doc = "# Big\n\n";
    for (unsigned k = 1; k <= chapters; ++k) {
      const std::string n = std::to_string(k);
      doc += "## Part " + n + "\n\nText of part " + n + ".\n\n";
    }
    write_file(path(), doc);
  }
  static std::string path() { return temp_path("many-chapters.md"); }

  // The screen after KEYS, the command tail TAIL after the document.
  static std::string screen(const std::string& keys, const std::string& tail, const std::string& more = "") {
    ProgramResult r = run_program(shell_quote(QUIRE_BINARY) + " --keys " + shell_quote(keys) + " " + more + " " +
                                  shell_quote(path()) + " " + tail);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
};

bool holds(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

TEST_F(ManyChapters, EveryNumberIsTheChaptersOwn) {
  struct Case {
    const char* what;
    const char* keys;
    const char* tail;
    std::vector<std::string> shows;
  } cases[] = {
      {"a number on the command line past 65,535", "", "70000", {"Chapter 70000 ", "Part 70000 "}},
      {"2^16 itself, no longer the index", "", "65536", {"Chapter 65536 ", "Part 65536 "}},
      {"the index's numbers past it", "Enter,Up*2", "70000", {"  69998 Part 69998 ", "  70000 Part 70000 "}},
      {"a number typed past it", "6,5,5,3,6,Enter", "3", {"Chapter 65536 ", "Part 65536 "}},
      {"the last chapter, typed in its six digits", "1,0,0,0,0,0,Enter", "3", {"Chapter 100000 ", "Part 100000 "}},
      {"the index's End", "End", "0", {" 100000 Part 100000 "}},
      {"Right from the last chapter before 2^16", "Right,Right", "65535", {"Chapter 65537 ", "Part 65537 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = screen(c.keys, c.tail);
    for (const std::string& text : c.shows) EXPECT_TRUE(holds(shown, text)) << text << "\n" << shown;
  }
}

TEST_F(ManyChapters, APrintoutIsHeadedWithTheChaptersOwnNumber) {
  const std::string printed = temp_path("many-chapters.printed");
  std::filesystem::remove(printed);
  screen("p,Enter", "70000", "--lpt1 " + shell_quote(printed));
  const std::string bytes = read_file(printed);
  EXPECT_TRUE(holds(bytes, "Chapter 70000\r\n")) << bytes.substr(0, 400);
  EXPECT_TRUE(holds(bytes, "Text of part 70000.")) << bytes.substr(0, 400);
}

}  // namespace
}  // namespace quire::testing
