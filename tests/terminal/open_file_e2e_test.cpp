// quire FILE in a real 80x24 terminal: the document opens as a book, its index first,
// and a document too large for one image opens at its first volume; quire's own README
// leaves no warning behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bind_support.h"
#include "support/long_document.h"
#include "support/pane_cells.h"
#include "support/run_program.h"
#include "support/tmux_pane.h"

namespace quire::testing {
namespace {

// quire on `args` in an 80x24 xterm, as a default terminal is.
PaneSetup at_80x24(std::vector<std::string> args) {
  PaneSetup setup;
  setup.args = std::move(args);
  setup.term = "xterm-256color";
  setup.rows = 24;
  return setup;
}

// A terminal breaks long lines where a blank may or may not be kept: compare without both.
std::string without_line_ends(std::string text) {
  std::erase(text, '\n');
  std::erase(text, ' ');
  return text;
}

TEST(OpenFileEndToEnd, ADocumentOpensAsABookInTheTerminal) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  // nodejs's fs.md where this machine has it, else a document of its size.
  std::string fs = "/usr/share/doc/nodejs/api/fs.md";
  if (!std::filesystem::exists(fs)) {
    fs = temp_path("fs.md");
    write_file(fs, long_markdown(262000));
  }
  struct Case {
    std::string file;
    std::string shows;  // on the first screen
  };
  std::vector<Case> cases = {{std::string(QUIRE_SOURCE_DIR) + "/README.md", "Making a book"}, {fs, "(1/"}};
  // An ebook Debian ships (tools/packages.sh installs it), opened from its first documents.
  const std::string manual = "/usr/share/doc/live-manual/epub/live-manual.en.epub";
  if (std::filesystem::exists(manual)) cases.push_back({manual, "Live Systems Manual (1/"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ProgramResult scripted = run_program(shell_quote(QUIRE_BINARY) + " --keys '' " + shell_quote(c.file));
    ASSERT_NE(scripted.out.find("Chapter Subject"), std::string::npos) << scripted.out;
    ASSERT_NE(scripted.out.find(c.shows), std::string::npos) << scripted.out;
    TmuxPane pane(at_80x24({c.file}));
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
    // What quire said stands on the shell's screen, said before quire took it: for a
    // document that reads as written, nothing.
    if (c.file.ends_with("README.md")) {
      EXPECT_EQ(scripted.err, "");
      EXPECT_EQ(pane.screen().find("warning"), std::string::npos) << pane.screen();
    }
    // The pane may show the last of it a moment after quire has ended.
    std::string said;
    EXPECT_TRUE(eventually([&] {
      said = without_line_ends(pane.screen());
      return said.find(without_line_ends(scripted.err)) != std::string::npos;
    })) << said;
    EXPECT_EQ(said.rfind(without_line_ends(before.text.substr(0, before.text.find("prompt>") + 7)), 0), 0u) << said;
  }
}

// At 80x24, a document of several volumes, and the volumes --split wrote of it, read as
// one book: Find started in the first volume opens the word only the last one holds, the
// chapters are numbered through the whole document, and the index is one list of them
// all: Home and End its ends, PgDn going on from one volume into the next. Each screen is the one quire --keys shows for the same keys.
TEST(OpenFileEndToEnd, TheVolumesOfADocumentReadAsOneBook) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  std::string doc = long_markdown(262000) + "## Last words\n\nThe zebrafinch sings here alone.\n";
  size_t chapters = 1;  // the last words, beside the sections (the title is no chapter)
  for (size_t at = doc.find("## Section "); at != std::string::npos; at = doc.find("## Section ", at + 1))
    ++chapters;
  const std::string md = temp_path("long.md"), book = temp_path("long.book");
  write_file(md, doc);
  ASSERT_EQ(run_program(shell_quote(bind_tool()) + " build " + shell_quote(md) + " --split -o " + shell_quote(book)).status,
            0);
  size_t volumes = 0;
  while (std::filesystem::exists(temp_path("long-" + std::to_string(volumes + 1) + ".book"))) ++volumes;
  ASSERT_GE(volumes, 3u);
  const std::string of = "/" + std::to_string(volumes) + ")";
  struct Step {
    std::string keys, bytes, shows;
  };
  const Step steps[] = {
      {"/,z,e,b,r,a,f,i,n,c,h,Enter", "/zebrafinch\r", "Chapter " + std::to_string(chapters)},
      {"Enter,Home", "\r\x1b[H", "(1" + of},  // the index's Home: the book's first chapter
      {"End", "\x1b[F", "(" + std::to_string(volumes) + of},  // End: its last
      {"Home,Enter,Right", "\x1b[H\r\x1b[C", "Chapter 2 "},
      {"Enter", "\r", "(1" + of},
  };
  for (const std::string& file : {md, temp_path("long-1.book")}) {
    SCOPED_TRACE(file);
    TmuxPane pane(at_80x24({file}));
    wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
    // The document's first screen is its beginning's, without the volumes' count; the
    // whole book takes its place once read.
    ASSERT_TRUE(eventually([&] { return pane.screen().find("(1" + of) != std::string::npos; })) << pane.screen();
    std::string keys;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.keys);
      keys += (keys.empty() ? "" : ",") + step.keys;
      pane.send_bytes(step.bytes);
      const std::string shown =
          run_program(shell_quote(QUIRE_BINARY) + " --keys '" + keys + "' " + shell_quote(file)).out;
      ASSERT_NE(shown.find(step.shows), std::string::npos) << shown;
      EXPECT_EQ(pane_shows(pane, quire_dump("'" + keys + "' " + shell_quote(file)), {}, {24, 80, 0, 0, 24}), "");
    }
    // PgDn goes on from the first volume's last subject into the second volume's list.
    bool crossed = false;
    for (size_t page = 0; page * 22 <= chapters && !crossed; ++page) {
      keys += ",PgDn";
      pane.send_bytes("\x1b[6~");
      const std::string shown =
          run_program(shell_quote(QUIRE_BINARY) + " --keys '" + keys + "' " + shell_quote(file)).out;
      crossed = shown.find("(2" + of) != std::string::npos;
      EXPECT_EQ(pane_shows(pane, quire_dump("'" + keys + "' " + shell_quote(file)), {}, {24, 80, 0, 0, 24}), "");
    }
    EXPECT_TRUE(crossed);
    const std::string found =
        run_program(shell_quote(QUIRE_BINARY) + " --keys '" + steps[0].keys + "' " + shell_quote(file)).out;
    EXPECT_NE(found.find("zebrafinch"), std::string::npos) << found;
  }
}

// A command line quire does not understand is refused in one line before the terminal
// is touched: the shell's screen and modes stay as they were, the alternate screen never
// comes up, and the line stands below the prompt.
TEST(OpenFileEndToEnd, ARefusedCommandLineLeavesTheTerminalUntouched) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  write_file(dir / "README.md", "# Notes\n\n## First\n\nA line.\n\n## Second\n\nAnother.\n");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{dir / "CHANGELOGG"}, "quire: " + dir / "CHANGELOGG" + ": no such file"},
      {{"-x", dir / "README.md"}, "quire: unknown option -x (see quire --help)"},
      {{dir / "README.md", "-m"}, "quire: unknown option -m (see quire --help)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    PaneSetup setup;
    setup.rows = 24;
    setup.args = c.args;
    setup.record_output = true;
    TmuxPane pane(setup);
    ShellScreen before = wait_for_shell(pane);
    pane.start_quire();
    ASSERT_TRUE(eventually([&] { return pane.has("status"); })) << pane.screen();
    EXPECT_EQ(pane.file("status"), "2\n");
    EXPECT_EQ(pane.file("stty.after"), before.modes);
    // Nothing but the line reached the terminal: no mode, no screen, no cursor change.
    const std::string out = pane.output_of_ended_quire();
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    std::string screen;
    EXPECT_TRUE(eventually([&] {
      screen = pane.tmux("capture-pane -p -J -t e2e");
      return screen.find("prompt> " + c.says + "\n") != std::string::npos;
    })) << screen;
  }
}

// A text of hundreds of volumes, whose last section alone holds a zebrafinch.
std::string large_text(const std::string& name) {
  const std::string doc = temp_path(name);
  std::string text;
  for (int s = 1; text.size() < (size_t{24} << 20); ++s) {
    const std::string heading = "Section " + std::to_string(s) + " of the text";
    text += heading + "\n" + std::string(heading.size(), '=') + "\n\n";
    for (int p = 1; p <= 40; ++p)
      text += "Paragraph " + std::to_string(p) + " of section " + std::to_string(s) +
              " says what every paragraph here says, in words enough to fill a line.\n\n";
  }
  text += "Last words\n==========\n\nThe zebrafinch sings here alone.\n";
  write_file(doc, text);
  return doc;
}

// A document of hundreds of volumes at 80x24: the first screen comes from its beginning
// while the rest is read; the keys typed meanwhile act on the whole book (End and the Up
// behind it wait for all of it, a search finds the last section, a chapter opened in the
// beginning stays open), and the screen they leave is the one quire --keys shows, which
// reads everything first.
TEST(OpenFileEndToEnd, KeysTypedWhileTheDocumentIsReadActOnTheWholeBook) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string doc = large_text("many.txt");
  struct Case {
    std::string keys, bytes;
    bool piped = false;  // the document on standard input, quire as a pager
  } cases[] = {
      {"End,Up", "\x1b[F\x1b[A"},
      {"/,z,e,b,r,a,f,i,n,c,h,Enter", "/zebrafinch\r"},
      {"Down,Down,Enter,Down", "\x1b[B\x1b[B\r\x1b[B"},
      {"End,Up", "\x1b[F\x1b[A", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + (c.piped ? " piped" : ""));
    PaneSetup setup = at_80x24(c.piped ? std::vector<std::string>{} : std::vector<std::string>{doc});
    if (c.piped) setup.piped_from = "cat " + shell_quote(doc);
    TmuxPane pane(setup);
    wait_for_shell(pane);
    ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
    pane.send_bytes(c.bytes);
    const std::string scripted = " --dump cells --keys '" + c.keys + "' ";
    const ScreenDump dump = read_dump(run_program(c.piped ? "cat " + shell_quote(doc) + " | " + shell_quote(QUIRE_BINARY) + scripted + "-"
                                                          : shell_quote(QUIRE_BINARY) + scripted + shell_quote(doc))
                                          .out);
    std::string difference;
    eventually([&] {
      difference = first_difference(read_capture(pane.screen_with_colours(), 24, 80), dump, PaneLook{}, {24, 80, 0, 0, 24});
      return difference.empty();
    });
    EXPECT_EQ(difference, "") << pane.screen();
  }
}

// A document whose beginning is English and whose rest is Russian: the beginning is shown
// in the code page of its own characters, the whole book in the one the whole chooses,
// and the screen is drawn in that one once the whole book has come.
TEST(OpenFileEndToEnd, TheWholeBookIsShownInItsOwnCodePage) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  std::string text;
  for (int s = 1; text.size() < 40000; ++s) {
    const std::string heading = "Section " + std::to_string(s);
    text += heading + "\n" + std::string(heading.size(), '=') + "\n\n";
    for (int p = 0; p < 12; ++p) text += "A line of plain English text that fills the section.\n\n";
  }
  for (int s = 1; s < 300; ++s) {
    text += "Глава " + std::to_string(s) + "\n=========\n\n";
    for (int p = 0; p < 12; ++p) text += "Строка русского текста, которая заполняет главу книги.\n\n";
  }
  text += "Последняя глава\n===============\n\nЗдесь книга кончается.\n";
  const std::string doc = temp_path("mixed.txt");
  write_file(doc, text);
  ASSERT_NE(run_program(shell_quote(QUIRE_BINARY) + " --keys End " + shell_quote(doc)).out.find("Последняя глава"),
            std::string::npos);
  TmuxPane pane(at_80x24({doc}));
  wait_for_shell(pane);
  ASSERT_NO_FATAL_FAILURE(wait_for_quire(pane));
  pane.send_bytes("\x1b[F");  // End
  EXPECT_TRUE(eventually([&] { return pane.screen().find("Последняя глава") != std::string::npos; })) << pane.screen();
}

// Leaving while the rest of a large document is still read ends quire at once, with the
// user's screen back; a document that turns out not to be one past its beginning (a
// byte no text holds) gives the screen back and says so.
TEST(OpenFileEndToEnd, ALargeDocumentCanBeLeftOrRefusedBeforeItIsRead) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string large = large_text("leave-early.txt");
  const std::string binary = temp_path("late-nul.txt");
  std::string text;
  while (text.size() < 200000) text += "A line of text that reads as text does.\n";
  write_file(binary, text + std::string(1, '\0') + text);
  struct Case {
    std::string file, bytes, status, says;
  } cases[] = {
      {large, "\x1b", "0\n", ""},
      {binary, "", "2\n", "quire: " + binary + ": a binary file, neither a book nor a document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PaneSetup setup;
    setup.args = {c.file};
    setup.rows = 24;
    TmuxPane pane(setup);
    const ShellScreen before = wait_for_shell(pane);
    pane.start_quire();
    if (!c.bytes.empty()) {
      ASSERT_TRUE(eventually([&] { return pane.screen().find("Chapter Subject") != std::string::npos; })) << pane.screen();
      pane.send_bytes(c.bytes);
    }
    ASSERT_TRUE(eventually([&] { return pane.has("status"); })) << pane.screen();
    EXPECT_EQ(pane.file("status"), c.status);
    EXPECT_EQ(pane.file("stty.after"), before.modes);
    std::string screen;
    EXPECT_TRUE(eventually([&] {
      screen = pane.tmux("capture-pane -p -J -t e2e");
      return screen.find(c.says) != std::string::npos;
    })) << screen;
  }
}

}  // namespace
}  // namespace quire::testing
