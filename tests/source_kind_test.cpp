// Which reader a source goes to: its name, and the numbers and line indicator of books
// made from documents.
#include <gtest/gtest.h>

#include "bind/images/book_builder.h"
#include "bind/documents/source_kind.h"
#include "bind/documents/stored_line.h"
#include "bind/documents/text_source.h"
#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;

// Each case pins one part of the choice by name: .Markdown shows that a capital in the extension
// does not matter, and dir.md/LICENSE that a folder's extension does not count. Names with no
// extension, a name that is only a dot and a word, and "-" come out as text.
TEST(SourceKinds, FollowTheName) {
  struct Case {
    std::string path;
    SourceKind kind;
  };
  for (const Case& c : std::vector<Case>{{"books/guide.qbook", SourceKind::plain},
                                         {"README.md", SourceKind::markdown},
                                         {"notes.Markdown", SourceKind::markdown},
                                         {"/usr/share/common-licenses/GPL-3", SourceKind::text},
                                         {"notes.txt", SourceKind::text},
                                         {"dir.md/LICENSE", SourceKind::text},
                                         {".profile", SourceKind::text},
                                         {"-", SourceKind::text}})
    EXPECT_EQ(source_kind_of(c.path), c.kind) << c.path;
}

TEST(SourceKinds, BooksFromDocumentsShowNumbersAndTheLineIndicator) {
  struct Case {
    SourceKind kind;
    std::string source;
    uint8_t display_flags;
  };
  // Without a setting the flags come out as 0x03 from plain source and 0x00 from Markdown and
  // text. A @display_flags line overrides either default; in Markdown it sits in a comment that
  // opens with quire.
  const std::vector<Case> cases{
      {SourceKind::plain, "@chapter A\nx\n", 0x03},  // the plain source keeps its defaults
      {SourceKind::plain, "@display_flags 1\n@chapter A\nx\n", 0x01},
      {SourceKind::markdown, "# A\n\nx\n", 0x00},
      {SourceKind::markdown, "<!-- quire\n@display_flags 2\n-->\n# A\n\nx\n", 0x02},
      {SourceKind::text, "A\nx\n", 0x00},
  };
  for (const Case& c : cases) {
    // Reading and building both run, so the flag checked below is the byte stored in the finished
    // image.
    BuiltBook built = build_book(read_book_source(c.kind, c.source, "book", {}));
    // The message is streamed only when the assertion fails, so front() is not reached on an empty
    // list.
    ASSERT_TRUE(built.problems.empty()) << c.source << built.problems.front().message;
    EXPECT_EQ(BookImage(built.image).byte(Field::display_flags), c.display_flags) << c.source;
  }
  // A text's title is its name without the extension; a name that begins with its only
  // dot has none.
  const std::pair<const char*, const char*> titles[] = {
      {"/some/where/GPL-3.txt", " GPL-3 "},     {"/usr/share/common-licenses/GPL-3", " GPL-3 "},
      {".notes", " .notes "},                    {"/home/me/.notes", " .notes "},
      {"archive.tar.gz", " archive.tar.gz "},    {".notes.txt", " .notes "},
  };
  // Only the path changes between cases. archive.tar.gz keeps its whole name, while .notes.txt
  // loses .txt and keeps its leading dot.
  for (const auto& [path, title] : titles) {
    BuiltBook text = build_book(read_book_source(SourceKind::text, "x\n", path, {}));
    ASSERT_TRUE(text.problems.empty()) << path;
    BookImage image(text.image);
    // The string is read up to the field's first zero byte, and the blank on either side belongs
    // to the stored title.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.field_bytes(Field::title).data())), title) << path;
  }
}

}  // namespace
}  // namespace quire
