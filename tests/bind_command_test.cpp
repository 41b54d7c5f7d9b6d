// quire-bind build as a command: problems named at their file and line with nothing
// written, unpacked books as one image, a source known by what it holds, and Markdown's
// warnings at their places.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

TEST(BindCommand, ReportsProblemsAsFileLineAndWritesNothing) {
  testing::ScratchDir dir;
  testing::write_file(dir / "bad.qbook", "@chapter One\n" + std::string(80, 'x') + "\n@chapter Two\n");
  testing::write_file(dir / "out.img", "old contents");
  testing::ProgramResult r = testing::run_program(testing::bind_tool() + " build " + (dir / "bad.qbook") + " -o " + (dir / "out.img"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, dir / "bad.qbook" + ":2: the line fills 80 cells; a line must stay below 78 (text_width)\n" +
                       dir / "bad.qbook" + ":3: the chapter has no lines\n");
  EXPECT_EQ(testing::read_file(dir / "out.img"), "old contents");
  // Nothing but the two files is left in the folder: no temporary file behind.
  size_t files = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir.str())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2u);  // bad.qbook and out.img

  testing::write_file(dir / "good.qbook", "@chapter One\nline\n");
  r = testing::run_program(testing::bind_tool() + " build " + (dir / "good.qbook") + " -o " + (dir / "out.img"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(testing::read_file(dir / "out.img"), "old contents");
  EXPECT_EQ(testing::run_program(testing::bind_tool() + " build").status, 2);
  EXPECT_EQ(testing::run_program(testing::bind_tool() + " build x -o y --format tape").status, 2);
}

// An unpacked book is one image, which it fits by sharing what it repeats: never split
// into volumes by the size its repeats would take unshared. Chapters that share by
// number (@same) are never split apart either.
TEST(BindCommand, UnpackedBooksAreOneImageAndSharedChaptersStayTogether) {
  testing::ScratchDir dir;
  std::string chapter;
  for (int k = 0; k < 30; ++k) chapter += std::string(70, static_cast<char>('a' + k)) + "\n";
  std::string repeats = "@unpacked\n", large = "@chapter One\n";
  for (int c = 0; c < 40; ++c) repeats += "@chapter Same\n" + chapter, large += chapter;
  testing::write_file(dir / "repeats.qbook", repeats);
  testing::write_file(dir / "large.qbook", large + "@chapter Two\n@same 1\n");
  const std::string build = testing::bind_tool() + " build ";
  testing::ProgramResult r = testing::run_program(build + (dir / "repeats.qbook") + " -o " + (dir / "r.img"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_LT(testing::read_file(dir / "r.img").size(), 4000u);
  r = testing::run_program(build + (dir / "large.qbook") + " --split -o " + (dir / "l.img"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("chapters that share lines (@same) cannot be split into volumes"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "l-1.img"));
}

// A small book whose chapters share lines by number (@same) builds as it is written,
// @unpacked or not: the chapter that shares shows the lines it names.
TEST(BindCommand, ASmallBookSharesLinesWithoutUnpacked) {
  testing::ScratchDir dir;
  testing::write_file(dir / "tea.qbook", "@chapter Green\nSencha\nGyokuro\n@chapter Again\n@same 1 2 1\n");
  testing::ProgramResult r = testing::run_program(testing::bind_tool() + " build " + (dir / "tea.qbook") + " -o " + (dir / "tea.img"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  r = testing::run_program(testing::reader_tool() + " --keys '' --book " + (dir / "tea.img") + " 2");
  EXPECT_NE(r.out.find("Gyokuro"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Sencha"), std::string::npos) << r.out;
}

// An unpacked book kept under any name builds back as the book, not as a text of its
// directives; a name of no kind quire-bind knows is read as text, with a line that says
// so; --from has the last word.
TEST(BindCommand, ASourceIsKnownByWhatItHolds) {
  testing::ScratchDir dir;
  const std::string bind = testing::bind_tool();
  testing::write_file(dir / "tea.qbook", "@title  Tea \n@chapter Green\nSencha\n");
  ASSERT_EQ(testing::run_program(bind + " build " + (dir / "tea.qbook") + " -o " + (dir / "tea.img")).status, 0);
  ASSERT_EQ(testing::run_program(bind + " unpack " + (dir / "tea.img") + " -o " + (dir / "tea.src")).status, 0);
  struct Case {
    std::string source, options;
    bool same_book;
    std::string warning;
  };
  const std::vector<Case> cases{
      {"tea.src", "", true, ""},
      {"tea.md", "", true, ""},
      {"tea.src", " --from text", false, ""},
      {"notes.rst", "", false, "notes.rst: warning: the name's extension .rst is not one quire-bind knows: "
                                "read as plain text (--from chooses)\n"},
      {"notes.rst", " --from markdown", false, ""},
      {"Apache-2.0", "", false, ""},
  };
  testing::write_file(dir / "tea.md", testing::read_file(dir / "tea.src"));
  testing::write_file(dir / "notes.rst", "Notes\n=====\n");
  testing::write_file(dir / "Apache-2.0", "Licence\n");
  for (const Case& c : cases) {
    testing::ProgramResult r =
        testing::run_program(bind + " build " + (dir / c.source) + c.options + " -o " + (dir / "again.img"));
    EXPECT_EQ(r.status, 0) << c.source << c.options << r.err;
    EXPECT_EQ(r.err, c.warning.empty() ? "" : dir / c.warning) << c.source << c.options;
    EXPECT_EQ(testing::read_file(dir / "again.img") == testing::read_file(dir / "tea.img"), c.same_book)
        << c.source << c.options;
  }
  // Options of another kind than the text holds are refused before anything is made.
  testing::ProgramResult r =
      testing::run_program(bind + " build " + (dir / "tea.src") + " --chapter-regex x -o " + (dir / "x.img"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("begins as quire's plain source does"), std::string::npos) << r.err;
}

TEST(BindCommand, MarkdownWarnsOrRefusesWithPlaces) {
  testing::ScratchDir dir;
  testing::write_file(dir / "tea.md", "# Tea\n\n## Green\n\nFrom \u4E2D.\n\n## Black\n");
  const std::string build = testing::bind_tool() + " build " + (dir / "tea.md") + " -o " + (dir / "tea.img");
  testing::ProgramResult r = testing::run_program(build);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, dir / "tea.md" + ": warning: 1 character outside code page 437 shown in the closest form: " +
                       (dir / "tea.md") + ":5:6\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "tea.img"));
  std::filesystem::remove(dir / "tea.img");

  r = testing::run_program(build + " --strict");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, dir / "tea.md" + ":5:6: the character U+4E2D has no form in code page 437\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "tea.img"));

  r = testing::run_program(build + " --chapters 1");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(BookImage(testing::bytes_of(testing::read_file(dir / "tea.img"))).word(Field::chapter_count), 1);
  for (const char* wrong : {"0", "7", "two"})
    EXPECT_EQ(testing::run_program(build + " --chapters " + wrong).status, 2) << wrong;
}

}  // namespace
}  // namespace quire
