// quire FILE in a real 80x24 terminal: the document opens as a book, its index first,
// and a document too large for one image opens at its first volume.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/long_document.h"
#include "support/pane_cells.h"
#include "support/run_program.h"
#include "support/tmux_pane.h"

namespace quire::testing {
namespace {

// A terminal breaks long lines where a blank may or may not be kept: compare without both.
std::string without_line_ends(std::string text) {
  std::erase(text, '\n');
  std::erase(text, ' ');
  return text;
}

TEST(OpenFileEndToEnd, ADocumentOpensAsABookInTheTerminal) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  // The document of the issue where this machine has it, else one of its size.
  std::string fs = "/usr/share/doc/nodejs/api/fs.md";
  if (!std::filesystem::exists(fs)) {
    fs = temp_path("fs.md");
    write_file(fs, long_markdown(262000));
  }
  struct Case {
    std::string file;
    std::string shows;  // on the first screen
  };
  for (const Case& c : {Case{std::string(QUIRE_SOURCE_DIR) + "/README.md", "Making a book"}, Case{fs, "(1/"}}) {
    SCOPED_TRACE(c.file);
    const ProgramResult scripted = run_program(shell_quote(QUIRE_BINARY) + " --keys '' " + shell_quote(c.file));
    ASSERT_NE(scripted.out.find("Chapter Subject"), std::string::npos) << scripted.out;
    ASSERT_NE(scripted.out.find(c.shows), std::string::npos) << scripted.out;
    PaneSetup setup;
    setup.args = {c.file};
    setup.term = "xterm-256color";
    setup.rows = 24;
    TmuxPane pane(setup);
    const ShellScreen before = wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
    const ScreenDump dump =
        read_dump(run_program(shell_quote(QUIRE_BINARY) + " --dump cells --keys '' " + shell_quote(c.file)).out);
    std::string difference;
    eventually([&] {
      difference = first_difference(read_capture(pane.screen_with_colours(), 24, 80), dump, PaneLook{}, {24, 80, 0, 0, 24});
      return difference.empty();
    });
    EXPECT_EQ(difference, "");
    pane.send_bytes("\x1b");
    ASSERT_TRUE(eventually([&] { return pane.has("status"); })) << pane.screen();
    EXPECT_EQ(pane.file("status"), "0\n");
    // The build's warnings stand on the shell's screen, said before quire took it.
    std::string said = without_line_ends(pane.screen());
    EXPECT_EQ(said.rfind(without_line_ends(before.text.substr(0, before.text.find("prompt>") + 7)), 0), 0u) << said;
    EXPECT_NE(said.find(without_line_ends(scripted.err)), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace quire::testing
