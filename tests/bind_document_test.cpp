// Documents as people have them, made into books: front matter, texts in older
// encodings, titles from file names and standard input, Markdown settings with
// comments, where the book opens, gzipped documents, and the command line's messages
// when a command is mistyped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "host/book_loader.h"
#include "support/bind_support.h"
#include "support/run_program.h"

namespace quire {
namespace {

using testing::run_program;
using testing::ScratchDir;

// Drives the built programs from outside: each test writes documents into a scratch directory,
// runs the bind tool on them through the shell, and judges the exit status, standard error and the
// book left behind. title_of loads a finished book in this process and gives a load error in
// parentheses, so a book that will not load fails the title comparison with its reason in view.
// first_chapter asks the reader tool for a screen instead, so what is stored and what is shown are
// checked apart. Several tests are tables of rows run by one loop.
std::string title_of(const std::string& book) {
  LoadedBook loaded = load_book_file(book);
  if (!loaded.error.empty()) return "(" + loaded.error + ")";
  return reinterpret_cast<const char*>(loaded.image.field_bytes(Field::title).data());
}

// The screen of chapter 1.
std::string first_chapter(const std::string& book) {
  // The path goes into the shell command unquoted, so a book's name here must hold no spaces or
  // shell characters. Only standard output is returned; a run that fails shows up as a screen
  // without the expected text.
  return run_program(testing::reader_tool() + " --book " + book + " --keys Home 1").out;
}

TEST(BindDocuments, FrontMatterAndEncodings) {
  ScratchDir dir;
  struct Case {
    std::string name, text, options;
    int status;
    std::string title;  // the book's, when it is made
    std::string shows;  // on chapter 1's screen, when it is made
    std::string says;   // on standard error; "" for nothing at all
  };
  const std::string front = "---\ntitle: \"Known Variables\"\ncategory: Interfaces\nlayout: default\n---\n";
  // A heading outranks the front matter's title, and the file name serves when neither is there,
  // as in unclosed.md, whose block has no end and so stays text. Positions count from 1: in
  // Caf\xE9 the bad byte is fourth, so 1:4, and after "# " it is sixth, so 1:6. Titles are in code
  // page 437, where 0x82 is e acute. In c1.txt three characters have no form; in cp1252.txt only
  // the euro sign is counted, as the curly quotes become straight ones without being told of.
  const std::vector<Case> cases{
      {"front.md", front + "\nSome text.\n", "", 0, " Known Variables ", "Some text.",
       "front.md:1: warning: the front matter (lines 1 to 5) is left out, but for its title"},
      {"heading.md", front + "\n# The Heading\n\nText.\n", "", 0, " The Heading ", "Text.",
       "front matter (lines 1 to 5) is left out\n"},
      {"dots.md", "---\ntitle: Closed By Dots\n...\n\nSome text.\n", "", 0, " Closed By Dots ", "Some text.",
       "dots.md:1: warning: the front matter (lines 1 to 3) is left out, but for its title"},
      {"unclosed.md", "---\ntitle: x\n\nText.\n", "", 0, " unclosed ", "title: x", ""},
      {"rules.md", "---\nBetween rules.\n\n---\n", "", 0, " rules ", "Between rules.", ""},
      {"latin.txt", "Caf\xE9 cr\xE8me\n\x93quoted\x94\n", "", 0, " latin ", "Caf\u00E9 cr\u00E8me",
       "latin.txt:1:4: warning: the text is not valid UTF-8 (byte 0xE9); read as Windows-1252"},
      {"latin.md", "# Caf\xE9\n\nna\xEFve\n", "", 0, " Caf\x82 ", "na\u00EFve", "latin.md:1:6: warning"},
      {"strict.txt", "ok\nCaf\xE9\n", "--strict", 1, "", "", "strict.txt:2:4: the text is not valid UTF-8 (byte 0xE9)"},
      {"chosen.txt", "Caf\xE9\n", "--encoding latin-1", 0, " chosen ", "Caf\u00E9", ""},
      // 0x80 to 0x9F: Latin-1's controls, Windows-1252's euro sign and quotation marks.
      {"c1.txt", "Price \x80 5, \x93quoted\x94\n", "--encoding latin-1", 0, " c1 ", "Price ? 5, ?quoted?",
       "c1.txt: warning: 3 characters outside code page 437 shown in the closest form (3 with none, shown as ?)"},
      {"cp1252.txt", "Price \x80 5, \x93quoted\x94\n", "--encoding windows-1252", 0, " cp1252 ", "Price EUR 5, \"quoted\"",
       "cp1252.txt: warning: 1 character outside code page 437 shown in the closest form"},
      {"kept.txt", "Caf\xE9\n", "--encoding utf-8", 0, " kept ", "Caf?", "outside code page 437"},
      {"utf8.txt", "Caf\u00E9\n", "", 0, " utf8 ", "Caf\u00E9", ""},
      {"empty.md", "\n  \n", "", 1, "", "", "quire-bind: " + (dir / "empty.md") + ": holds no text"},
  };
  for (const Case& c : cases) {
    testing::write_file(dir / c.name, c.text);
    // The book keeps the document's whole name, so rows that share a stem, such as latin.txt and
    // latin.md, do not write over each other's book.
    const std::string book = dir / (c.name + ".img");
    testing::ProgramResult r =
        run_program(testing::bind_tool() + " build " + (dir / c.name) + " " + c.options + " -o " + book);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
    // An empty string would be found in any output, so a row that expects silence needs an exact
    // comparison of its own.
    if (c.says.empty()) {
      EXPECT_EQ(r.err, "") << c.name;
    } else {
      EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << "\n" << r.err;
    }
    if (c.status != 0) {
      // A refused document must leave no book behind. There is then no title or screen to ask for,
      // so the row ends here.
      EXPECT_FALSE(std::filesystem::exists(book)) << c.name;
      continue;
    }
    EXPECT_EQ(title_of(book), c.title) << c.name;
    const std::string screen = first_chapter(book);
    EXPECT_NE(screen.find(c.shows), std::string::npos) << c.name << "\n" << screen;
    EXPECT_EQ(screen.find("category"), std::string::npos) << c.name << "\n" << screen;
  }
}

// A title from a file's name loses only an extension a document has; standard input
// is titled alike whatever it holds.
TEST(BindDocuments, TitlesFromNames) {
  ScratchDir dir;
  // Only the ending after the last dot is at stake: .0 and .Debian are no document extensions and
  // stay in the title, while .txt and .md go. The title gets one space on either side.
  for (const auto& [name, title] : std::vector<std::pair<std::string, std::string>>{
           {"Apache-2.0", " Apache-2.0 "}, {"notes.txt", " notes "}, {"README.Debian", " README.Debian "},
           {"guide.md", " guide "}}) {
    testing::write_file(dir / name, "text\n");
    // t.img is written anew for each name, so a failed build has to end the test; otherwise the
    // next line would read the title left by the name before.
    ASSERT_EQ(run_program(testing::bind_tool() + " build " + (dir / name) + " -o " + (dir / "t.img")).status, 0);
    EXPECT_EQ(title_of(dir / "t.img"), title) << name;
  }
  for (const char* kind : {"text", "markdown"}) {
    // The doubled backslash leaves \n for the shell's printf to turn into a line end. A pipeline's
    // status is that of its last command, so the status checked below is the bind tool's.
    testing::ProgramResult r = run_program("printf 'words\\n' | " + testing::bind_tool() + " build - --from " + kind +
                                           " -o " + (dir / "in.img"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(title_of(dir / "in.img"), " Book ") << kind;
  }
}

// The settings of a Markdown book are read as the plain source reads its directives,
// comments among them; a directive that only shapes a plain source's chapters is refused.
TEST(BindDocuments, MarkdownSettingsAsThePlainSourceReadsThem) {
  ScratchDir dir;
  // The first space after @title ends the directive and the rest is the value, so the title keeps
  // a space at either end. The @# line must vanish without a warning, which the empty standard
  // error shows.
  testing::write_file(dir / "set.md", "<!-- quire\n@# a note for the author\n@title  Tea \n@confirm_quit 1\n-->\n\nText.\n");
  testing::ProgramResult r = run_program(testing::bind_tool() + " build " + (dir / "set.md") + " -o " + (dir / "set.img"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(title_of(dir / "set.img"), " Tea ");
  LoadedBook book = load_book_file(dir / "set.img");
  EXPECT_EQ(book.image.byte(Field::confirm_quit), 1);
  testing::write_file(dir / "chapter.md", "<!-- quire\n@chapter Two\n-->\n\nText.\n");
  r = run_program(testing::bind_tool() + " build " + (dir / "chapter.md") + " -o " + (dir / "chapter.img"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("chapter.md:2: @chapter has no place"), std::string::npos) << r.err;
}

// A book made of a document opens as quire DOC opens it: a document of several chapters
// at its index, unless its settings say otherwise; one chapter, and quire's own source,
// where the image says. The DOS program opens alike.
TEST(BindDocuments, ABookOpensAsQuireOpensItsDocument) {
  ScratchDir dir;
  // in_chapter_view is the byte expected in the image: 0 to open at the index, 1 to open in a
  // chapter.
  struct Case {
    const char* name;
    std::string text;
    int in_chapter_view;
  };
  // two.md and parts.txt have two chapters each, those of parts.txt divided by a form feed, and
  // get 0. said.md has two as well, but its own directive sets 1. plain.qbook also has two and
  // does not set the field, yet keeps 1, because it is quire's own source.
  const Case cases[] = {
      {"two.md", "# One\n\nText.\n\n# Two\n\nMore.\n", 0},
      {"one.md", "# One\n\nText.\n", 1},
      {"said.md", "<!-- quire\n@in_chapter_view 1\n-->\n\n# One\n\nText.\n\n# Two\n\nMore.\n", 1},
      {"parts.txt", "Part one\nIts line.\n\fPart two\nIts line.\n", 0},
      {"plain.qbook", "@title Tea\n@chapter Green\nSteep.\n@chapter Black\nSteep longer.\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::write_file(dir / c.name, c.text);
    for (const char* format : {"image", "exe"}) {
      const std::string book = dir / (std::string(c.name) + "." + format);
      testing::ProgramResult r = run_program(testing::bind_tool() + " build " + (dir / c.name) + " --format " +
                                             format + " -o " + book);
      ASSERT_EQ(r.status, 0) << r.err;
      LoadedBook loaded = load_book_file(book);
      ASSERT_EQ(loaded.error, "");
      EXPECT_EQ(loaded.image.byte(Field::in_chapter_view), c.in_chapter_view) << format;
      // The same key is sent to both and the whole output compared, so a book that opened
      // elsewhere than its document would differ here even if the stored byte were right.
      EXPECT_EQ(run_program(testing::reader_tool() + " --keys Down --book " + book).out,
                run_program(testing::reader_tool() + " --keys Down " + (dir / c.name)).out)
          << format;
    }
  }
}

// quire-bind build reads a gzipped document as what it holds, named without .gz, as
// quire does; a gzip stream cut short is refused in one line.
TEST(BindDocuments, AGzippedDocumentIsReadAsWhatItHolds) {
  ScratchDir dir;
  testing::write_file(dir / "notes.md", "# One\n\nText.\n\n# Two\n\nMore.\n");
  // -k keeps notes.md beside notes.md.gz, since the loop below builds from both.
  ASSERT_EQ(run_program("gzip -k " + (dir / "notes.md")).status, 0);
  for (const char* name : {"notes.md", "notes.md.gz"}) {
    testing::ProgramResult r =
        run_program(testing::bind_tool() + " build " + (dir / name) + " -o " + (dir / (std::string(name) + ".img")));
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Equality byte for byte means that neither the .gz name nor the packing leaves a trace in the
  // image, the title included.
  EXPECT_EQ(testing::read_file(dir / "notes.md.gz.img"), testing::read_file(dir / "notes.md.img"));
  EXPECT_EQ(title_of(dir / "notes.md.gz.img"), " notes ");
  EXPECT_EQ(run_program(testing::reader_tool() + " --keys '' " + (dir / "notes.md.gz")).out,
            run_program(testing::reader_tool() + " --keys '' --book " + (dir / "notes.md.gz.img")).out);
  const std::string packed = testing::read_file(dir / "notes.md.gz");
  // Half the stream keeps the gzip signature at its start but loses the checksum and length that
  // close it.
  testing::write_file(dir / "cut.md.gz", packed.substr(0, packed.size() / 2));
  testing::ProgramResult cut = run_program(testing::bind_tool() + " build " + (dir / "cut.md.gz") + " -o " + (dir / "cut.img"));
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(std::count(cut.err.begin(), cut.err.end(), '\n'), 1) << cut.err;
  EXPECT_NE(cut.err.find("cut.md.gz: "), std::string::npos) << cut.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "cut.img"));
}

// A command line that cannot be understood ends with status 2, unlike a document that cannot be
// made into a book, which ends with 1 in the tests above.
TEST(BindDocuments, MistakesAreNamedInOneLine) {
  ScratchDir dir;
  testing::write_file(dir / "notes.md", "# Notes\n\nText.\n");
  const std::string notes = dir / "notes.md";
  struct Case {
    std::string args, says;
  };
  // The first row leaves out the command word, so the path is taken for the command and the
  // message offers the corrected call. In "--chapters -o x.book" the option must not swallow -o as
  // its value, but say what value it needs.
  const std::vector<Case> cases{
      {notes + " -o n.book", "unknown command " + notes + "; the commands are build, unpack, export and info "
                                                          "(to make a book of it: quire-bind build " + notes + " -o OUT)"},
      {"--frobnicate", "unknown option --frobnicate (see quire-bind --help)"},
      {"", "no command given (see quire-bind --help)"},
      {"build " + notes + " --frobnicate -o x", "unknown option --frobnicate (see quire-bind build --help)"},
      {"build " + notes + " --chapters -o x.book", "--chapters needs a value: a heading level from 1 to 6"},
      {"build " + notes + " -o", "-o needs a value: a file"},
      {"export " + notes + " --as", "--as needs a value: text, printout, html or web"},
      {"build " + notes + " " + notes + " -o x", "build takes one file; " + notes + " and " + notes + " are two"},
      {"build -o x", "build needs a source file"},
      {"info", "info needs a book file"},
      {"build " + notes + " --encoding ebcdic -o x", "--encoding is utf-8, windows-1252 or latin-1, not ebcdic"},
      {"export " + notes + " --as pdf", "export needs --as text, printout, html or web"},
  };
  for (const Case& c : cases) {
    // Run from inside the scratch directory, because the rows give their output relative names
    // such as x; a file written in spite of the mistake lands there and can be looked for.
    testing::ProgramResult r = run_program("cd " + dir.str() + " && " + testing::bind_tool() + " " + c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    // Found at position 0, not merely present: the message has to open standard error. Together
    // with the count of line ends below, this leaves no room for a usage text.
    EXPECT_EQ(r.err.find("quire-bind: " + c.says), 0u) << c.args << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "x")) << c.args;
  }
}

}  // namespace
}  // namespace quire
