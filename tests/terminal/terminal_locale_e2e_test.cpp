// quire in a terminal whose locale is an 8-bit one: glyphs go out as the locale's bytes,
// but never as a byte 0x80-0x9F, which a terminal may read as a control (0x9B as Esc [).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/images/image_head.h"
#include "bind/images/image_writer.h"
#include "support/run_program.h"
#include "support/test_book.h"
#include "support/tmux_pane.h"

namespace quire::testing {
namespace {

// Every high byte that shows as a glyph in a chapter (0xE0 to 0xE8 are blank runs there).
std::string high_bytes_book() {
  BookImage head = default_image_head();
  BookChapter all{bytes_of("High bytes"), {bytes_of("Every high byte:")}};
  std::string line;
  for (unsigned b = 0x80; b <= 0xFF; ++b) {
    if (b >= 0xE0 && b <= 0xE8) continue;
    line += static_cast<char>(b);
    if (line.size() == 32) {
      all.lines.push_back(bytes_of(line));
      line.clear();
    }
  }
  all.lines.push_back(bytes_of(line));
  std::vector<BookChapter> chapters{all};
  WrittenImage written = write_image(head, chapters);
  EXPECT_EQ(written.error, "");
  std::string path = temp_path("high.book");
  write_file(path, std::string(written.value.begin(), written.value.end()));
  return path;
}

// The locale made into a folder of the test's own (LOCPATH), so that no root is needed;
// empty when this machine cannot make it.
std::string make_locale(const std::string& source, const std::string& charmap, const std::string& name) {
  std::string dir = temp_path("locales");
  run_program("mkdir -p " + shell_quote(dir));
  ProgramResult made = run_program("localedef -i " + source + " -f " + charmap + " " + shell_quote(dir + "/" + name));
  ProgramResult check =
      run_program("LOCPATH=" + shell_quote(dir) + " LC_ALL=" + shell_quote(name) + " locale charmap");
  return check.out == charmap + "\n" ? dir : "";
}

// With TERM=pcansi even the C locale is at risk: its line-drawing set spells the pound
// sign as 0x9C.
TEST(TerminalLocale, EightBitLocalesGetNoC1Bytes) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* term;
    const char* source;  // the locale's source and character map for localedef; none for C
    const char* charmap;
    const char* name;
  };
  const Case cases[] = {{"xterm-256color", "en_US", "IBM437", "en_US.IBM437"},
                        {"xterm-256color", "ru_RU", "KOI8-R", "ru_RU.KOI8-R"},
                        {"pcansi", "", "", "C"}};
  std::string book = high_bytes_book();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("TERM=") + c.term + " LANG=" + c.name);
    std::string dir;
    if (*c.source) {
      dir = make_locale(c.source, c.charmap, c.name);
      if (dir.empty()) GTEST_SKIP() << "localedef cannot make " << c.name << " (Debian's locales package)";
    }
    PaneSetup setup;
    setup.args = {"--book", book, "1"};
    setup.term = c.term;
    setup.lang = c.name;
    if (!dir.empty()) setup.env = {"LOCPATH=" + dir};
    setup.record_output = true;
    TmuxPane pane(setup);
    TerminalAbilities can = abilities_of(c.term);
    ShellScreen before = wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane, can));
    EXPECT_TRUE(eventually([&] { return pane.screen().find("Every high byte:") != std::string::npos; }))
        << pane.screen();
    pane.send_bytes("\r");  // the index and its frame too
    pane.send_bytes("\x1b");
    expect_shell_back(pane, before, can);
    const std::string out = pane.output_of_ended_quire();
    int c1 = 0, high = 0;
    for (unsigned char b : out) {
      c1 += b >= 0x80 && b <= 0x9F;
      high += b >= 0xA0;
    }
    EXPECT_EQ(c1, 0) << "bytes 0x80-0x9F were sent";
    EXPECT_GT(high, 0) << "no glyph was sent in the locale's own bytes";
  }
}

}  // namespace
}  // namespace quire::testing
