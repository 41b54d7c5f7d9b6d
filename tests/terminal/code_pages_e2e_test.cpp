// Documents in other scripts than Latin in a real 80x24 terminal: the Russian FAQ and the
// Greek installation guide open in their own letters, title and subjects too, cell for
// cell as quire --keys shows them, and a Russian keyboard types Cyrillic into the Find box.
#include <gtest/gtest.h>

#include "support/pane_cells.h"
#include "support/run_program.h"
#include "support/tmux_pane.h"

namespace quire::testing {
namespace {

std::string document(const std::string& name) { return std::string(QUIRE_SOURCE_DIR) + "/tests/documents/" + name; }

TEST(CodePagesEndToEnd, CyrillicAndGreekDocumentsOpenInTheirOwnScript) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    std::string file;
    CodePage page;
    std::vector<std::string> index;    // the title and subjects, on the index
    std::string chapter;               // on the first chapter's page
  };
  const Case cases[] = {
      {document("faq-ru.md"), CodePage::cp866,
       {"Часто задаваемые вопросы о Debian GNU/Linux", "1.1. О чём данные ЧаВо?", "1.2. Что такое Debian GNU/Linux?"},
       "Здесь собраны вопросы (с ответами!)"},
      {document("install-el.md"), CodePage::cp737,
       {"Κεφάλαιο 1. Καλώς ήλθατε στο Debian", "1.1. Τι είναι το Debian;", "1.2. Τι είναι το GNU/Linux;"},
       "Το Debian είναι ένας εξ ολοκλήρου εθελοντικός οργανισμός"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PaneSetup setup;
    setup.args = {c.file, "0"};
    setup.term = "xterm-256color";
    setup.rows = 24;
    TmuxPane pane(setup);
    wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
    PaneLook look;
    look.page = c.page;
    auto same_as_scripted = [&](const std::string& keys) {
      const ScreenDump dump = read_dump(
          run_program(shell_quote(QUIRE_BINARY) + " --dump cells --keys " + shell_quote(keys) + " " + shell_quote(c.file) + " 0").out);
      std::string difference;
      eventually([&] {
        difference = first_difference(read_capture(pane.screen_with_colours(), 24, 80), dump, look, {24, 80, 0, 0, 24});
        return difference.empty();
      });
      return difference;
    };
    EXPECT_EQ(same_as_scripted(""), "");
    for (const std::string& shown : c.index) EXPECT_NE(pane.screen().find(shown), std::string::npos) << pane.screen();
    pane.send_bytes("\r");
    ASSERT_TRUE(eventually([&] { return pane.screen().find(c.chapter) != std::string::npos; })) << pane.screen();
    EXPECT_EQ(same_as_scripted("Enter"), "");
    // Typed on a keyboard of the script: the Find box shows the letters.
    if (c.page == CodePage::cp866) {
      pane.send_bytes("/\xd0\x96\xd0\xb6");  // / Ж ж
      ASSERT_TRUE(eventually([&] { return pane.screen().find("Find: Жж") != std::string::npos; })) << pane.screen();
      EXPECT_EQ(same_as_scripted("Enter,/,\xd0\x96,\xd0\xb6"), "");
      pane.send_bytes("\x1b");
      ASSERT_TRUE(eventually([&] { return pane.screen().find("Find:") == std::string::npos; })) << pane.screen();
    }
    pane.send_bytes("\x1b");
    ASSERT_TRUE(eventually([&] { return pane.has("status"); })) << pane.screen();
    EXPECT_EQ(pane.file("status"), "0\n");
  }
}

}  // namespace
}  // namespace quire::testing
