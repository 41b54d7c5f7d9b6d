// quire FILE on a document too long for one image, or on a volume a split wrote: one
// book of volumes, and a file beside that is no volume of it named and left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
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

std::string first_row(const std::string& screen) { return screen.substr(0, screen.find('\n')); }

OpenedBook open_operands(const std::vector<std::string>& args) {
  return open_book(parse_command_line(args).options);
}

std::vector<uint8_t> bytes_of_text(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> bytes_of_image(const ProgramImage& image) { return {image.bytes().begin(), image.bytes().end()}; }

BookImage image_file(const std::string& path) {
  LoadedBook book = load_book_file(path);
  EXPECT_EQ(book.error, "") << path;
  return book.image;
}

void mark_file(const std::string& path, VolumeMark mark) {
  BookImage image = image_file(path);
  set_volume_mark(image, mark);
  write_book(path, image);
}

// A document too large for one image is the volumes quire-bind build --split writes,
// held in memory and marked as the volumes of one document; and those files, marked,
// open as the same one book from any of them.
TEST(OpenVolumes, ALongDocumentIsOneBookOfVolumes) {
  ScratchDir dir;
  const std::string doc = long_markdown(150000);
  write_file(dir / "long.md", doc);
  ASSERT_EQ(run_program(shell_quote(bind_tool()) + " build " + shell_quote(dir / "long.md") + " --split -o " +
                        shell_quote(dir / "long.book"))
                .status,
            0);
  size_t count = 0;
  while (std::filesystem::exists(dir / ("long-" + std::to_string(count + 1) + ".book"))) ++count;
  ASSERT_GE(count, 2u);

  OpenedBook in_memory = open_operands({dir / "long.md"});
  ASSERT_EQ(in_memory.error, "");
  ASSERT_EQ(in_memory.volumes.size(), count);
  EXPECT_EQ(in_memory.opened, 0u);
  const uint32_t document = volume_mark(in_memory.volumes[0]).document;
  EXPECT_EQ(document, document_number(doc));
  for (size_t v = 0; v < count; ++v) {
    SCOPED_TRACE("volume " + std::to_string(v + 1));
    BookImage held = in_memory.volumes[v];
    VolumeMark mark = volume_mark(held);
    EXPECT_EQ(mark.number, v + 1);
    EXPECT_TRUE(mark.same_split({document, 1, static_cast<uint8_t>(count)}));
    // Unmarked, the volume is the file's image, down to where it opens.
    set_volume_mark(held, {});
    BookImage written = image_file(dir / ("long-" + std::to_string(v + 1) + ".book"));
    set_volume_mark(written, {});
    EXPECT_EQ(bytes_of_image(held), bytes_of_image(written));
  }
  std::string title = "(1/" + std::to_string(count) + ")";
  ProgramResult shown = run_program(shell_quote(reader_tool()) + " --keys '' " + shell_quote(dir / "long.md"));
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(first_row(shown.out).find(title), std::string::npos) << first_row(shown.out);

  // The written volumes, marked as one split, open together from any of them.
  for (size_t v = 1; v <= count; ++v)
    mark_file(dir / ("long-" + std::to_string(v) + ".book"), {0xC0FFEE, static_cast<uint8_t>(v), static_cast<uint8_t>(count)});
  OpenedBook from_second = open_operands({dir / "long-2.book", "5"});
  EXPECT_EQ(from_second.said, "");
  ASSERT_EQ(from_second.volumes.size(), count);
  EXPECT_EQ(from_second.opened, 1u);
  EXPECT_EQ(from_second.tail, "5");
  for (size_t v = 0; v < count; ++v)
    EXPECT_EQ(bytes_of_image(from_second.volumes[v]), bytes_of_image(image_file(dir / ("long-" + std::to_string(v + 1) + ".book"))));
}

TEST(OpenVolumes, AFileBesideThatIsNoVolumeOfTheBookIsNamedAndLeftOut) {
  ScratchDir dir;
  const uint8_t count = 4;
  for (uint8_t v = 1; v <= count; ++v) {
    BookImage image = make_book(2);
    set_volume_mark(image, {77, v, count});
    write_book(dir / ("fs-" + std::to_string(v) + ".book"), image);
  }
  mark_file(dir / "fs-2.book", {78, 2, count});   // another document's
  mark_file(dir / "fs-3.book", {77, 2, count});   // this document's, but another volume
  std::filesystem::remove(dir / "fs-4.book");
  OpenedBook book = open_operands({dir / "fs-1.book"});
  EXPECT_EQ(book.volumes.size(), 1u);
  EXPECT_EQ(book.opened, 0u);
  EXPECT_EQ(book.said, "quire: " + dir / "fs-2.book" + ": not volume 2 of 4 of " + dir / "fs-1.book" +
                           "'s book; left out\n"
                           "quire: " + dir / "fs-3.book" + ": not volume 3 of 4 of " + dir / "fs-1.book" +
                           "'s book; left out\n"
                           "quire: " + dir / "fs-4.book" + ": no such file; the book opens without its volume 4 of 4\n");
  // A volume under another name stands alone, and says nothing.
  std::filesystem::copy_file(dir / "fs-1.book", dir / "renamed.book");
  OpenedBook alone = open_operands({dir / "renamed.book"});
  EXPECT_EQ(alone.volumes.size(), 1u);
  EXPECT_EQ(alone.said, "");
}

// Every file beside a volume is a book file or is left out, in one line each: it is read
// only once it is known to be a regular file, and no further than a book file goes, so
// that no FIFO holds quire, no device runs on and no gzip bomb unpacks.
TEST(OpenVolumes, EachFileBesideIsReadOnlyAsFarAsABookFileGoes) {
  ScratchDir dir;
  const uint8_t count = 7;
  for (uint8_t v = 1; v <= count; ++v) {
    BookImage image = make_book(2);
    set_volume_mark(image, {77, v, count});
    write_book(dir / ("fs-" + std::to_string(v) + ".book"), image);
  }
  std::filesystem::remove(dir / "fs-2.book");
  ASSERT_EQ(::mkfifo((dir / "fs-2.book").c_str(), 0600), 0);
  std::filesystem::remove(dir / "fs-3.book");
  std::filesystem::create_symlink("/dev/zero", dir / "fs-3.book");
  ASSERT_EQ(run_program("head -c 50000000 /dev/zero | gzip -c >" + shell_quote(dir / "fs-4.book")).status, 0);
  write_file(dir / "fs-5.book", "# A document\n\nNamed as a volume, but a document.\n");
  std::filesystem::remove(dir / "fs-6.book");
  std::filesystem::create_directory(dir / "fs-6.book");
  // The last is a volume, gzipped as a book file may be.
  ASSERT_EQ(run_program("cd " + shell_quote(dir.str()) + " && gzip -c fs-7.book >fs-7.gz && mv fs-7.gz fs-7.book").status, 0);
  ProgramResult r = run_program("cd " + shell_quote(dir.str()) + " && timeout 20 " + shell_quote(reader_tool()) +
                                " --keys '' fs-1.book");
  EXPECT_EQ(r.status, 0);
  auto without = [](const char* file, const std::string& why, int v) {
    return "quire: " + std::string(file) + ": " + why + "; the book opens without its volume " + std::to_string(v) + " of 7\n";
  };
  EXPECT_EQ(r.err, without("fs-2.book", "not a regular file", 2) + without("fs-3.book", "not a regular file", 3) +
                       without("fs-4.book", "larger than a book file can be (261120 bytes)", 4) +
                       "quire: fs-5.book: not a quire book: " + load_book_bytes(bytes_of_text("# A document\n\nNamed as a volume, but a document.\n")).error +
                       "; the book opens without its volume 5 of 7\n" + without("fs-6.book", "not a regular file", 6));
  // The volumes that are there read as the book: the first and the last.
  OpenedBook book = open_operands({dir / "fs-1.book"});
  EXPECT_EQ(book.volumes.size(), 2u);
}

// A volume missing from the middle of a split leaves a gap in the numbers: every other
// chapter keeps its number, in the index, the title, the Chapter box and the tail alike.
TEST(OpenVolumes, AMissingVolumeLeavesAGapInTheNumbers) {
  ScratchDir dir;
  std::string doc = "# Split\n\n";
  for (int k = 1; k <= 60; ++k) {
    doc += "## Part " + std::to_string(k) + "\n\n";
    for (int line = 1; line < 60; ++line)
      doc += "Line " + std::to_string(line) + " of part " + std::to_string(k) + ", with some words to fill it.\n\n";
  }
  write_file(dir / "fs.md", doc);
  ASSERT_EQ(run_program("cd " + shell_quote(dir.str()) + " && " + shell_quote(bind_tool()) + " build fs.md --split -o fs.book").status, 0);
  ASSERT_TRUE(std::filesystem::exists(dir / "fs-3.book"));
  ASSERT_FALSE(std::filesystem::exists(dir / "fs-4.book"));
  const unsigned first_count = image_file(dir / "fs-1.book").word(Field::chapter_count);
  const unsigned second_count = image_file(dir / "fs-2.book").word(Field::chapter_count);
  const std::string last_before = std::to_string(first_count), after_gap = std::to_string(first_count + second_count + 1);
  std::filesystem::remove(dir / "fs-2.book");
  auto shown = [&](const std::string& keys, const std::string& tail) {
    ProgramResult r = run_program("cd " + shell_quote(dir.str()) + " && " + shell_quote(reader_tool()) + " --keys " +
                                  shell_quote(keys) + " fs-1.book " + tail);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  struct Case {
    const char* what;
    std::string keys, tail;
    std::vector<std::string> shows;
  } cases[] = {
      {"the index runs on past the gap", "", last_before,
       {" " + last_before + " Part " + last_before + " ", " " + after_gap + " Part " + after_gap + " "}},
      {"a number after the gap", "Enter", "50", {"Chapter 50 ", "Part 50 "}},
      {"a number typed after the gap", "5,0,Enter", "1", {"Chapter 50 ", "Part 50 "}},
      {"a number in the gap: the last chapter before it", "Enter", "30", {"Chapter " + last_before + " ", "Part " + last_before + " "}},
      {"Right across the gap", "Enter,Right", last_before, {"Chapter " + after_gap + " ", "Part " + after_gap + " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string screen = shown(c.keys, c.tail);
    for (const std::string& text : c.shows) EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  }
}

}  // namespace
}  // namespace quire::testing
