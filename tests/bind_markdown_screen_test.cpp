// Short Markdown documents written like the ones people have (tables, raw HTML, nested
// and task lists, long code, text beyond code page 437), built and shown by the reader:
// the first screen of each must match the one kept beside it in tests/markdown/, and
// the book must survive unpack and build byte for byte.
// QUIRE_UPDATE_SCREENS=1 writes the screens afresh, to be read before they are kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "bind/images/book_builder.h"
#include "bind/documents/markdown_source.h"
#include "bind/documents/plain_source.h"
#include "bind/exports/plain_unpack.h"
#include "support/run_program.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::Reader;

std::string fixture(const std::string& name) { return std::string(QUIRE_SOURCE_DIR) + "/tests/markdown/" + name; }

std::string first_screen(const std::string& name) {
  BookSource source = parse_markdown_source(testing::read_file(fixture(name + ".md")), {name + ".md"});
  BuiltBook built = build_book(source);
  EXPECT_TRUE(built.problems.empty()) << name << ": " << built.problems[0].message;
  if (!built.problems.empty()) return {};
  // What quire-bind made of Markdown unpacks into a plain source of the same book.
  UnpackedBook unpacked = unpack_book(BookImage(built.image));
  EXPECT_EQ(unpacked.error, "") << name;
  EXPECT_EQ(build_book(parse_plain_source(unpacked.source)).image, built.image) << name;
  Reader reader{BookImage(built.image)};
  reader.run("1");
  std::string screen;
  for (int row = 0; row < 25; ++row) screen += reader.row_text(row) + "\n";
  return screen;
}

TEST(MarkdownScreens, ShowAsKept) {
  for (const char* name : {"tables", "columns", "html", "lists", "code", "text"}) {
    std::string shown = first_screen(name);
    std::string kept_path = fixture(std::string(name) + ".screen");
    if (std::getenv("QUIRE_UPDATE_SCREENS")) testing::write_file(kept_path, shown);
    EXPECT_EQ(shown, testing::read_file(kept_path)) << name;
  }
}

}  // namespace
}  // namespace quire
