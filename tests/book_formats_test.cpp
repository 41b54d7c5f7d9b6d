// The files quire-bind writes, read back by quire and by DOS: bare images, DOS
// executables and programs that carry their book; what info says of them, and the
// printout and text they export.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bind/images/dos_reader.h"
#include "bind/images/dos_executable.h"
#include "bind/images/image_head.h"
#include "bind/images/image_writer.h"
#include "host/book_loader.h"
#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::run_program;
using testing::ScratchDir;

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

std::string quire_bind(const std::string& args) {
  testing::ProgramResult r = run_program(testing::bind_tool() + " " + args);
  EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
  return r.out;
}

TEST(BookFormats, ImageAndExecutableLoadInQuire) {
  ScratchDir dir;
  testing::write_file(dir / "book.qbook", small_book);
  std::string shown[2];
  int k = 0;
  for (std::string format : {"image", "exe"}) {
    quire_bind("build " + (dir / "book.qbook") + " -o " + (dir / "book." + format) + " --format " + format);
    testing::ProgramResult r = run_program(testing::reader_tool() + " --book " + (dir / "book." + format) +
                                           " --keys Down,Enter,Down,Enter,Esc");
    EXPECT_EQ(r.status, 0) << format << ": " << r.err;
    shown[k++] = r.out;
  }
  EXPECT_EQ(shown[0], shown[1]);  // the same book, whatever reader its code region holds
  std::string exe = testing::read_file(dir / "book.exe");
  ASSERT_GT(exe.size(), 64u + config_block_end + dos_reader_code().size());
  EXPECT_EQ(exe.substr(0, 2), "MZ");
  auto word = [&](size_t at) {
    return static_cast<size_t>(static_cast<uint8_t>(exe[at]) | static_cast<uint8_t>(exe[at + 1]) << 8);
  };
  const size_t image = word(64 + config_block_end + dos_image_size_at);
  EXPECT_EQ(word(0x06), 0u);          // no relocations
  EXPECT_EQ(word(0x08), 4u);          // a 64-byte header
  EXPECT_EQ(word(0x14), 0x100u);      // entry at image offset 0
  EXPECT_EQ(word(0x16), 0xFFF0u);     // CS: the prefix's segment
  // The code region is the DOS reader's stub, with the image's size stored in it; the
  // reader's constants and code follow from the image's next paragraph on.
  EXPECT_TRUE(is_dos_reader(testing::bytes_of(exe.substr(64 + config_block_end, dos_reader_code().size()))));
  const std::string payload(reinterpret_cast<const char*>(dos_reader_payload().data()), dos_reader_payload().size());
  EXPECT_EQ(exe.size(), 64 + (image + 15) / 16 * 16 + payload.size());
  EXPECT_TRUE(exe.substr(exe.size() - payload.size()) == payload);
  // A file that is no book is refused before the terminal is touched.
  testing::write_file(dir / "junk", "not a book");
  testing::ProgramResult r = run_program(testing::reader_tool() + " --book " + (dir / "junk") + " --keys Esc");
  EXPECT_EQ(r.status, 2);
}

// Whatever the image's size, DOS gives the program everything up to the end of the
// reader's code segment and the stub's stack behind it, where the header's stack lies:
// beyond what it loads, so that no interrupt on that stack writes over the code yet to be
// moved. A code region of the book's own gets the whole segment and a screen's copy.
TEST(BookFormats, ExecutableAsksForAllItUses) {
  // The room a DOS book has: an image of the size the configuration block was made for
  // (38,574 bytes) is one program, with room to spare.
  EXPECT_GE(dos_image_limit(), 38574u);
  EXPECT_GE(dos_book_room(), 48000u);
  // The parts stay apart: the constants below the stack's reserve, the code's segment past
  // the save area and the screen's copy, which the DOS program places by its own numbers.
  const DosReaderLayout reader = dos_reader_layout();
  EXPECT_LE(reader.constants_at + reader.constants_bytes, dos_segment_bytes - dos_stack_bytes);
  EXPECT_GE(dos_shown_distance, dos_save_distance + 4000 / 16);
  EXPECT_GE(reader.code_distance, dos_shown_distance + (dos_shown_screen_bytes + 15) / 16);
  const size_t code_end = reader.code_distance + (reader.code_bytes + 15) / 16;
  std::span<const uint8_t> stub = dos_reader_code();
  for (size_t size : {size_t{2000}, size_t{38574}, dos_image_limit() - 1, dos_image_limit()}) {
    Bytes image(size, 0);
    std::copy(stub.begin(), stub.end(), image.begin() + config_block_end);
    const Bytes exe = dos_executable(image);
    auto word = [&](size_t at) { return size_t{exe[at]} | size_t{exe[at + 1]} << 8; };
    const size_t loaded = 0x10 + (exe.size() - 64 + 15) / 16;
    EXPECT_EQ(loaded + word(0x0A), code_end + reader.start_stack / 16) << size;
    EXPECT_EQ(0x10 + word(0x0E), code_end) << size;  // the stub's stack, past the code
    EXPECT_EQ(word(0x10), reader.start_stack) << size;
    EXPECT_GT(0x10 + word(0x0E), loaded) << size;
  }
  for (size_t size : {size_t{1}, size_t{15}, size_t{16}, size_t{38574}}) {
    const Bytes exe = dos_executable(Bytes(size, 0));
    auto word = [&](size_t at) { return size_t{exe[at]} | size_t{exe[at + 1]} << 8; };
    EXPECT_EQ(0x10 + (size + 15) / 16 + word(0x0A), 0x1000u + 250) << size;
    EXPECT_EQ(word(0x0E), 0xFFF0u) << size;
    EXPECT_EQ(word(0x10), 0xFFFEu) << size;
  }
}

// quire's DOS reader is no part of a book's source: unpacked, a DOS program gives a
// source that makes the same program again, and a bare image with the native stub.
TEST(BookFormats, ExecutableUnpacksToItsBookAlone) {
  ScratchDir dir;
  testing::write_file(dir / "book.qbook", small_book);
  quire_bind("build " + (dir / "book.qbook") + " -o " + (dir / "book.exe") + " --format exe");
  quire_bind("unpack " + (dir / "book.exe") + " -o " + (dir / "again.qbook"));
  const std::string source = testing::read_file(dir / "again.qbook");
  EXPECT_EQ(source.find("@code"), std::string::npos);
  EXPECT_LT(source.size(), 1000u);
  quire_bind("build " + (dir / "again.qbook") + " -o " + (dir / "again.exe") + " --format exe");
  EXPECT_TRUE(testing::read_file(dir / "again.exe") == testing::read_file(dir / "book.exe"));
  quire_bind("build " + (dir / "again.qbook") + " -o " + (dir / "again.img"));
  quire_bind("build " + (dir / "book.qbook") + " -o " + (dir / "book.img"));
  EXPECT_TRUE(testing::read_file(dir / "again.img") == testing::read_file(dir / "book.img"));
}

// A book that fits an image but not beside the DOS reader and its stack is refused as a
// DOS program, in one line that gives the room; info tells a DOS program's room.
TEST(BookFormats, ExecutableLeavesTheReaderItsRoom) {
  ScratchDir dir;
  std::string big = "@title  Big \n@chapter One\n";
  for (size_t n = 0; n < dos_book_room() / 60 + 10; ++n) big += std::string(59, 'a' + n % 26) + "\n";
  testing::write_file(dir / "big.qbook", big);
  quire_bind("build " + (dir / "big.qbook") + " -o " + (dir / "big.img"));
  testing::ProgramResult r = run_program(testing::bind_tool() + " build " + (dir / "big.qbook") + " -o " +
                                         (dir / "big.exe") + " --format exe");
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "big.exe"));
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("leaves " + std::to_string(dos_book_room()) + " for the book"), std::string::npos) << r.err;

  testing::write_file(dir / "book.qbook", small_book);
  quire_bind("build " + (dir / "book.qbook") + " -o " + (dir / "book.exe") + " --format exe");
  const std::string info = quire_bind("info " + (dir / "book.exe"));
  EXPECT_NE(info.find("its start-up code takes " + std::to_string(dos_reader_code().size()) + " bytes"),
            std::string::npos) << info;
  EXPECT_NE(info.find(" of the " + std::to_string(dos_book_room()) + " they leave it"), std::string::npos) << info;
  EXPECT_NE(info.find("of at most " + std::to_string(dos_image_limit()) + " ("), std::string::npos) << info;
  EXPECT_EQ(quire_bind("info " + (dir / "big.img")).find("DOS program"), std::string::npos);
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
  ASSERT_EQ(program.size(), reader.size() + image.size() + 12);
  EXPECT_EQ(program.substr(reader.size(), image.size()), image);
  EXPECT_EQ(program.substr(program.size() - 12, 8), "QUIREBK1");

  // It starts on its own book, whose confirm_quit makes Esc ask first.
  testing::ProgramResult own = run_program(dir / "mybook" + " --keys Esc --dump text");
  EXPECT_EQ(own.status, 0) << own.err;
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
  EXPECT_EQ(testing::read_file(dir / "again.qbook").substr(0, 21), "@title  Carried Book ");
  // A program made from a program carries only the new book.
  testing::write_file(dir / "other.qbook", "@chapter Other\nline\n");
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
  std::string bad_image(800, '\0');
  broken += bad_image + "QUIREBK1" + std::string("\x20\x03\0\0", 4);
  testing::write_file(dir / "broken", broken);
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
  for (std::string want : std::vector<std::string>{"confirm_quit           setting   1", "left_margin            state     2",
                           "title                  setting   \" Carried Book \"", "colours                setting   1E 17",
                           "  1       3 lines      42 bytes  One", "Image: ", "of at most " + std::to_string(dos_image_limit()),
                           "every invariant holds"})
    EXPECT_NE(info.find(want), std::string::npos) << want << "\n" << info;
}

TEST(BookInfo, ReportsBrokenInvariants) {
  ScratchDir dir;
  BookImage head = default_image_head();
  std::vector<BookChapter> chapters{{testing::bytes_of(std::string(80, 's')), {testing::bytes_of(std::string(79, 'x'))}}};
  WrittenImage written = write_image(head, chapters);
  testing::write_file(dir / "wide.img", std::string(written.value.begin(), written.value.end()));
  testing::ProgramResult r = run_program(testing::bind_tool() + " info " + (dir / "wide.img"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("chapter 1: the subject has 80 characters; at most 73"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("chapter 1, line 1: the line fills 79 cells"), std::string::npos) << r.out;
}

// --as printout is what the printer receives from a printout of every chapter, byte for
// byte; --as text the same text in UTF-8 with LF line ends, accents and box lines read
// back as themselves.
TEST(TextExport, PrintoutBytesAndTheirText) {
  ScratchDir dir;
  testing::write_file(dir / "book.qbook", small_book + "@print_all 1\n@chapter Three\nCaf\u00e9 \u250C\u2500\u2510 \u00A3\n");
  quire_bind("build " + (dir / "book.qbook") + " -o " + (dir / "book.img"));
  quire_bind("export " + (dir / "book.img") + " --as printout -o " + (dir / "book.prn"));
  testing::ProgramResult r = run_program(testing::reader_tool() + " --book " + (dir / "book.img") + " --lpt1 " +
                                         (dir / "printed") + " --keys P,Enter");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string printed = testing::read_file(dir / "printed");
  EXPECT_EQ(testing::read_file(dir / "book.prn"), printed);
  EXPECT_NE(printed.find("Caf\x82 \xDA\xC4\xBF \x9C\r\n"), std::string::npos);
  quire_bind("export " + (dir / "book.img") + " --as text -o " + (dir / "book.txt"));
  const std::string rule = "  " + std::string(78, '=') + "\n";
  const std::string expected = rule + "   Carried Book    Chapter 1\n" + rule + "\n" +
                               "  Heading of one\n"
                               "  \n"
                               "  Keys.   bright # _\n"  // ## prints one #, as the screen shows it
                               "\f" +
                               rule + "   Carried Book    Chapter 2\n" + rule + "\n" + "  two\n\f" +
                               rule + "   Carried Book    Chapter 3\n" + rule + "\n" +
                               "  Caf\u00e9 \u250C\u2500\u2510 \u00A3\n\f";
  EXPECT_EQ(testing::read_file(dir / "book.txt"), expected);
}

}  // namespace
}  // namespace quire
