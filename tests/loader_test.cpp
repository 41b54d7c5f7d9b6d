// Loading book files: bare images and DOS executables, and every malformed book refused
// with its own message.
#include <gtest/gtest.h>

#include <functional>

#include "image/book_loader.h"
#include "image/image_writer.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::make_book;

Bytes good_image() {
  ProgramImage image = make_book(3, [](unsigned c) { return c + 2; });
  return Bytes(image.bytes().begin(), image.bytes().end());
}

void set_word(Bytes& b, size_t at, uint16_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8;
}
void set_field(Bytes& b, Field f, uint16_t v) { set_word(b, field_info(f).offset, v); }
uint16_t get_field(const Bytes& b, Field f) {
  size_t at = field_info(f).offset;
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(Loader, AcceptsAGoodImageAndItsExecutable) {
  Bytes image = good_image();
  LoadedBook bare = load_book_bytes(image);
  EXPECT_EQ(bare.error, "");
  EXPECT_EQ(bare.image.size(), image.size());

  Bytes exe = dos_executable(image);
  EXPECT_EQ(exe.size(), 64 + image.size());
  LoadedBook from_exe = load_book_bytes(exe);
  EXPECT_EQ(from_exe.error, "");
  ASSERT_EQ(from_exe.image.size(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), from_exe.image.bytes().begin()));
}

struct Malformed {
  const char* name;
  std::function<void(Bytes&)> spoil;
  const char* message;  // a piece of the one line the loader gives
};

TEST(Loader, RefusesEachMalformedBookWithItsOwnMessage) {
  const Malformed cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "too short"},
      {"cut in the block", [](Bytes& b) { b.resize(0x100); }, "too short"},
      {"over 64 KiB", [](Bytes& b) { b.resize(0x10000, 0); }, "at most"},
      {"no chapters", [](Bytes& b) { set_field(b, Field::chapter_count, 0); }, "no chapters"},
      {"page_lines 0", [](Bytes& b) { set_field(b, Field::page_lines, 0); }, "page_lines is 0"},
      {"table offset outside", [](Bytes& b) { set_field(b, Field::chapter_table_offset, 0xF000); },
       "chapter table offset"},
      {"subject offset outside", [](Bytes& b) { set_field(b, Field::subject_list_offset, 0xF000); },
       "subject list offset"},
      {"text offset outside", [](Bytes& b) { set_field(b, Field::text_base_offset, 0xF000); },
       "chapter text offset"},
      {"table inside the block", [](Bytes& b) { set_field(b, Field::chapter_table_offset, 0x10); },
       "chapter table offset"},
      {"table past the end",
       [](Bytes& b) { set_field(b, Field::chapter_table_offset, static_cast<uint16_t>(b.size() - 6)); },
       "chapter table runs past"},
      {"chapter of no lines",
       [](Bytes& b) { set_word(b, get_field(b, Field::chapter_table_offset) + 2, 0); },
       "chapter 1 has no lines"},
      {"chapter text past the end",
       [](Bytes& b) { set_word(b, get_field(b, Field::chapter_table_offset) + 10, 900); },
       "chapter 3 runs past"},
      {"chapter start past the end",
       [](Bytes& b) { set_word(b, get_field(b, Field::chapter_table_offset) + 4, 0xEFFF); },
       "chapter 2 runs past"},
      {"missing NULs in subjects",
       [](Bytes& b) { set_field(b, Field::subject_list_offset, static_cast<uint16_t>(b.size() - 1)); },
       "subject list holds"},
      {"odd position", [](Bytes& b) { set_field(b, Field::title_pos, 0x0033); }, "title_pos 0x0033 is odd"},
      {"position off the screen", [](Bytes& b) { set_field(b, Field::dialog_anchor, 4000); },
       "dialog_anchor 0x0FA0 lies off the screen"},
      {"odd origin", [](Bytes& b) { set_field(b, Field::screen_origin, 1); }, "screen_origin"},
      {"selection row 0", [](Bytes& b) { set_field(b, Field::selection_row, 0); }, "stored selection"},
      {"selection past the chapters", [](Bytes& b) { set_field(b, Field::index_top, 3); }, "stored selection"},
      {"printer port 4", [](Bytes& b) { set_field(b, Field::printer_port, 4); }, "printer_port 4"},
      {"MZ cut short", [](Bytes& b) { b = {'M', 'Z', 0, 0}; }, "MZ header is cut short"},
      {"MZ header larger than the file",
       [](Bytes& b) {
         b = dos_executable(b);
         set_word(b, 0x08, 0x7FFF);
       },
       "MZ header's sizes"},
      {"MZ pages beyond the file",
       [](Bytes& b) {
         b = dos_executable(b);
         set_word(b, 0x04, static_cast<uint16_t>(b.size() / 512 + 4));
       },
       "MZ header's sizes"},
  };
  for (const Malformed& c : cases) {
    Bytes b = good_image();
    c.spoil(b);
    LoadedBook book = load_book_bytes(b);
    EXPECT_NE(book.error.find(c.message), std::string::npos)
        << c.name << ": got '" << book.error << "'";
    EXPECT_EQ(book.error.find('\n'), std::string::npos) << c.name;
  }
}

TEST(Loader, FilesThatCannotBeReadNameTheirPath) {
  EXPECT_NE(load_book_file("/nonexistent/book").error.find("/nonexistent/book: No such file"),
            std::string::npos);
  EXPECT_NE(load_book_file("/tmp").error.find("is a directory"), std::string::npos);
  EXPECT_NE(load_book_file("/dev/null").error.find("/dev/null: the file is too short"), std::string::npos);
  EXPECT_NE(load_book_file("/dev/zero").error.find("too large for a book"), std::string::npos);
  // Reading a process's memory from offset 0 fails, even for root.
  EXPECT_NE(load_book_file("/proc/self/mem").error.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace quire
