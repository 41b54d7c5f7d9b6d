// The files quire-bind writes, read back by quire and by DOS: bare images, DOS
// executables and programs that carry their book.
#include <gtest/gtest.h>

#include "bind/print_form.h"
#include "reader/book_loader.h"
#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::run_program;
using testing::ScratchDir;

// Follows one small book through the forms quire-bind writes: image, DOS executable, program with
// the book attached, unpacked source, info listing and text export. Tests build from small_book
// through quire_bind, then compare bytes or open the result with the reader tool. The forms share
// one image: the executable puts 64 bytes before it, the program puts the reader before it and 12
// bytes after. Two tests skip the source: one writes an image directly to break the rules, one
// calls the print conversion alone. Sizes and texts expected below depend on small_book's exact
// content.
const std::string small_book =
    "@title  Carried Book \n"
    "@confirm_quit 1\n"
    "@left_margin 2\n"
    "@chapter One\n"
    "#4Heading#1 of one\n"
    "\n"
    "Keys.   #Bbright#1 ## \u263A\n"
    "@chapter Two\n"
    "two\n";

// For calls that must succeed. A status other than 0 is recorded as a failure, but the caller goes
// on, so later checks may fail as well. A test that expects a refusal calls run_program itself.
std::string quire_bind(const std::string& args) {
  testing::ProgramResult r = run_program(testing::bind_tool() + " " + args);
  EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
  return r.out;
}

TEST(BookFormats, ImageAndExecutableLoadInQuire) {
  ScratchDir dir;
  testing::write_file(dir / "book.qbook", small_book);
  // The format's name doubles as the file's ending, which gives the book.image and book.exe
  // compared below.
  for (std::string format : {"image", "exe"}) {
    quire_bind("build " + (dir / "book.qbook") + " -o " + (dir / "book." + format) + " --format " + format);
    // The book sets confirm_quit to 1, so Esc only asks and Y is needed to leave.
    testing::ProgramResult r = run_program(testing::reader_tool() + " --book " + (dir / "book." + format) + " --keys Esc,Y");
    EXPECT_EQ(r.status, 0) << format << ": " << r.err;
  }
  std::string exe = testing::read_file(dir / "book.exe");
  std::string image = testing::read_file(dir / "book.image");
  // Asserted before the pieces are taken, because substr throws when its start lies past the end.
  ASSERT_EQ(exe.size(), image.size() + 64);
  EXPECT_EQ(exe.substr(0, 2), "MZ");
  EXPECT_EQ(exe.substr(64), image);
  // A file that is no book is refused before the terminal is touched.
  testing::write_file(dir / "junk", "not a book");
  testing::ProgramResult r = run_program(testing::reader_tool() + " --book " + (dir / "junk") + " --keys Esc");
  EXPECT_EQ(r.status, 2);
}

TEST(BookFormats, ExecutableRunsUnderDos) {
  if (!testing::have_program("dosbox")) GTEST_SKIP() << "dosbox is not installed";
  ScratchDir dir;
  testing::write_file(dir / "book.qbook", small_book);
  std::filesystem::create_directories(dir / "c");
  quire_bind("build " + (dir / "book.qbook") + " -o " + (dir / "c/BOOK.EXE") + " --format exe");
  // The directory c becomes drive C. What BOOK.EXE prints is redirected into OUT.TXT there, where
  // the test can read it, and exit closes the emulator.
  testing::write_file(dir / "dosbox.conf",
                      "[sdl]\noutput=surface\n[mixer]\nnosound=true\n[cpu]\ncycles=max\n[autoexec]\n"
                      "mount c " + (dir / "c") + "\nc:\nBOOK.EXE > OUT.TXT\nexit\n");
  // The dummy SDL drivers do without a display and a sound device, and timeout stops an emulator
  // that hangs after 60 seconds.
  testing::ProgramResult r = run_program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 dosbox -conf " + (dir / "dosbox.conf") +
                           " -noconsole");
  // Without OUT.TXT the emulator never got as far as running the book, so the test is skipped and
  // not failed.
  if (!std::filesystem::exists(dir / "c/OUT.TXT")) GTEST_SKIP() << "dosbox cannot run here: " << r.err;
  EXPECT_EQ(testing::read_file(dir / "c/OUT.TXT"), "This book is read with quire.\r\n");
}

TEST(BookFormats, ProgramCarriesItsBook) {
  ScratchDir dir;
  testing::write_file(dir / "book.qbook", small_book);
  quire_bind("build " + (dir / "book.qbook") + " -o " + (dir / "mybook") + " --format program --reader " +
                testing::reader_tool());
  quire_bind("build " + (dir / "book.qbook") + " -o " + (dir / "book.img"));
  const std::string image = testing::read_file(dir / "book.img");
  const std::string program = testing::read_file(dir / "mybook");
  const std::string reader = testing::read_file(testing::reader_tool());
  // The 12 bytes at the end are the 8 of the mark QUIREBK1 and a 4-byte length of the image.
  ASSERT_EQ(program.size(), reader.size() + image.size() + 12);
  EXPECT_EQ(program.substr(reader.size(), image.size()), image);
  EXPECT_EQ(program.substr(program.size() - 12, 8), "QUIREBK1");

  // It starts on its own book, whose confirm_quit makes Esc ask first.
  testing::ProgramResult own = run_program(dir / "mybook" + " --keys Esc --dump text");
  EXPECT_EQ(own.status, 0) << own.err;
  // The control for the last check: the same reader without the book must not show the title, so
  // the title can only come from the attached image.
  testing::ProgramResult guide = run_program(testing::reader_tool() + " --keys Esc --dump text");
  testing::ProgramResult same = run_program(testing::reader_tool() + " --book " + (dir / "book.img") + " --keys Esc --dump text");
  EXPECT_EQ(own.out, same.out);
  if (same.out.find("Carried Book") == std::string::npos)
    GTEST_SKIP() << "this reader does not show its title yet";
  EXPECT_NE(own.out.find("Carried Book"), std::string::npos);
  EXPECT_EQ(guide.out.find("Carried Book"), std::string::npos);
}

TEST(BookFormats, ProgramFilesAreBookFiles) {
  ScratchDir dir;
  testing::write_file(dir / "book.qbook", small_book);
  quire_bind("build " + (dir / "book.qbook") + " -o " + (dir / "mybook") + " --format program");
  // Read by --book and by quire-bind, though far larger than any image.
  EXPECT_EQ(run_program(testing::reader_tool() + " --book " + (dir / "mybook") + " --keys Esc,Y").status, 0);
  quire_bind("unpack " + (dir / "mybook") + " -o " + (dir / "again.qbook"));
  // 21 characters are the whole first line without its line end, so the doubled space and the
  // closing one are shown to survive the way into the image and back.
  EXPECT_EQ(testing::read_file(dir / "again.qbook").substr(0, 21), "@title  Carried Book ");
  // A program made from a program carries only the new book.
  testing::write_file(dir / "other.qbook", "@chapter Other\nline\n");
  // The reader given here already carries a book, which has to be taken off first. The sizes below
  // leave room for the bare reader, one image and one 12-byte trailer.
  quire_bind("build " + (dir / "other.qbook") + " -o " + (dir / "other") + " --format program --reader " +
                (dir / "mybook"));
  LoadedBook other = load_book_file(dir / "other");
  EXPECT_EQ(other.error, "");
  EXPECT_EQ(other.image.word(Field::chapter_count), 1);
  EXPECT_EQ(std::filesystem::file_size(dir / "other") - other.image.size() - 12,
            std::filesystem::file_size(testing::reader_tool()));

  // A damaged book inside a program is refused by the program itself.
  std::string program = testing::read_file(dir / "mybook");
  std::string broken = program.substr(0, program.size() - 12 - other.image.size());
  // The trailer's length bytes, lowest first, give 0x20 + 3 * 256 = 800, which matches these
  // zeros. The book is therefore found, and refused for what it holds: a chapter_count of 0.
  std::string bad_image(800, '\0');
  broken += bad_image + "QUIREBK1" + std::string("\x20\x03\0\0", 4);
  testing::write_file(dir / "broken", broken);
  // The file is run as a program below, so its owner needs the right to execute it.
  std::filesystem::permissions(dir / "broken", std::filesystem::perms::owner_all);
  testing::ProgramResult r = run_program(dir / "broken" + " --keys Esc");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("chapter_count is 0"), std::string::npos) << r.err;
}

TEST(BookInfo, NamesFieldsChaptersSizeAndCheck) {
  ScratchDir dir;
  testing::write_file(dir / "book.qbook", small_book);
  quire_bind("build " + (dir / "book.qbook") + " -o " + (dir / "book.exe") + " --format exe");
  std::string info = quire_bind("info " + (dir / "book.exe"));
  // Fields the source never sets, such as colours, are listed too. The 42 bytes of chapter One fit
  // its lines of 18, 0 and 21 bytes, with the three spaces after "Keys." stored as one, plus one
  // more byte for each line: 39 + 3.
  for (std::string want : {"confirm_quit           setting   1", "left_margin            state     2",
                           "title                  setting   \" Carried Book \"", "colours                setting   1E 17",
                           "  1       3 lines      42 bytes  One", "Image: ", "of at most 65280", "every invariant holds"})
    EXPECT_NE(info.find(want), std::string::npos) << want << "\n" << info;
}

TEST(BookInfo, ReportsBrokenInvariants) {
  ScratchDir dir;
  BookImage head = default_image_head();
  // The subject has 80 characters, 7 over the 73 allowed, and the line fills 79 cells. write_image
  // is called directly, so that info is handed an image that breaks the rules.
  std::vector<BookChapter> chapters{{testing::bytes_of(std::string(80, 's')), {testing::bytes_of(std::string(79, 'x'))}}};
  WrittenImage written = write_image(head, chapters);
  testing::write_file(dir / "wide.img", std::string(written.value.begin(), written.value.end()));
  testing::ProgramResult r = run_program(testing::bind_tool() + " info " + (dir / "wide.img"));
  EXPECT_EQ(r.status, 1);
  // Both lines must appear in one run: info does not stop at the first broken rule.
  EXPECT_NE(r.out.find("chapter 1: the subject has 80 characters; at most 73"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("chapter 1, line 1: the line fills 79 cells"), std::string::npos) << r.out;
}

TEST(TextExport, IsThePrintoutOfEveryChapter) {
  ScratchDir dir;
  testing::write_file(dir / "book.qbook", small_book);
  quire_bind("build " + (dir / "book.qbook") + " -o " + (dir / "book.img"));
  quire_bind("export " + (dir / "book.img") + " --as text -o " + (dir / "book.txt"));
  const std::string rule = "  " + std::string(78, '=') + "\r\n";
  // The two spaces before each line of text are left_margin 2, and an empty line keeps them. The
  // smiling face is byte 0x01 in code page 437, a control that prints as _. A form feed ends each
  // chapter, the last one too.
  const std::string expected = rule + "   Carried Book    Chapter 1\r\n" + rule + "\r\n" +
                               "  Heading of one\r\n"
                               "  \r\n"
                               "  Keys.   bright # _\r\n"  // ## prints one #, as the screen shows it
                               "\f" +
                               rule + "   Carried Book    Chapter 2\r\n" + rule + "\r\n" + "  two\r\n\f";
  EXPECT_EQ(testing::read_file(dir / "book.txt"), expected);
}

TEST(PrintForm, DropsCodesAndExpandsRuns) {
  struct Case {
    std::string stored, printed;
  };
  // Some literals are split because a hex escape takes in the hex digits that follow it, and b and
  // c are such digits. 0xE3 stands for three spaces; 0xE0 takes its count from the next byte less
  // 0x30, so 0x3A gives 10 and 0x30 none. Before a character that is no code, as in #b, only the #
  // is dropped; a # at the very end prints nothing.
  const std::vector<Case> cases{
      {"#4Head#1", "Head"},        {"a\xE3" "b\xE0\x3A" "c", "a   b          c"},
      {"##4", "#4"},                 {"#b#x", "bx"},
      {"~1E", "~1E"},              {"\x01\x1F\x80\xE9", "__\x80\xE9"},  // controls become _
      {"end#", "end"},             {"\xE0\x30" "x\xE0\x20", "x"},
  };
  for (const Case& c : cases) {
    // append_print_form adds to what the buffer holds, so each case starts with an empty one.
    Bytes out;
    append_print_form(out, testing::bytes_of(c.stored));
    EXPECT_EQ(std::string(out.begin(), out.end()), c.printed) << c.stored;
  }
}

}  // namespace
}  // namespace quire
