// Books in the code page that shows their document best: chosen, recorded and named by
// quire-bind, kept in a plain source, every letter of a Western and a Central European
// text kept, capitals of Cyrillic and Greek found by their small letters, and every book
// that 437 shows whole made exactly as before.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bind/documents/book_source.h"
#include "bind/images/book_builder.h"
#include "host/utf8.h"
#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bind_tool;
using testing::reader_tool;
using testing::run_program;
using testing::shell_quote;

std::string document(const std::string& name) { return std::string(QUIRE_SOURCE_DIR) + "/tests/documents/" + name; }

std::set<char32_t> letters_beyond_ascii(std::string_view text) {
  std::set<char32_t> out;
  for (size_t k = 0; k < text.size();) {
    char32_t c = next_utf8(text, k);
    if (c >= 0xC0 && c != U'\u00D7' && c != U'\u00F7' && c < 0x2000) out.insert(c);
  }
  return out;
}

TEST(CodePageBooks, AWesternAndACentralEuropeanTextKeepEveryLetter) {
  testing::ScratchDir dir;
  struct Case {
    std::string file, page;
  };
  for (const Case& c : {Case{"install-pt.md", "850"}, Case{"install-cs.md", "852"}}) {
    SCOPED_TRACE(c.file);
    const std::string book = dir / "book";
    const testing::ProgramResult built = run_program(bind_tool() + " build " + shell_quote(document(c.file)) + " -o " + book);
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.err, "");  // no letter in another form
    EXPECT_NE(run_program(bind_tool() + " info " + book).out.find("Code page: " + c.page + "\n"), std::string::npos);
    const std::string text = run_program(bind_tool() + " export " + book + " --as text").out;
    const std::set<char32_t> source = letters_beyond_ascii(testing::read_file(document(c.file)));
    EXPECT_GT(source.size(), 5u);
    for (char32_t letter : source)
      EXPECT_TRUE(letters_beyond_ascii(text).count(letter)) << unicode_name(letter) << " lost";
    // In 437 the same text loses letters.
    const testing::ProgramResult in_437 =
        run_program(bind_tool() + " build " + shell_quote(document(c.file)) + " --code-page 437 -o " + book);
    EXPECT_NE(in_437.err.find("outside code page 437"), std::string::npos) << in_437.err;
  }
}

TEST(CodePageBooks, FindFoldsCyrillicAndGreekCapitals) {
  struct Case {
    std::string file, typed;  // capitals of a word only the second chapter holds in small letters
  };
  const Case cases[] = {
      {"faq-ru.md", "\u0414,\u0418,\u0421,\u0422,\u0420,\u0418,\u0411,\u0423,\u0422,\u0418,\u0412,\u041E,\u0412"},  // ДИСТРИБУТИВОВ
      {"install-el.md", "\u039B,\u0395,\u0399,\u03A4,\u039F,\u03A5,\u03A1,\u0393,\u0399,\u039A,\u038C"},  // ΛΕΙΤΟΥΡΓΙΚΌ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string keys = "Enter,/," + c.typed + ",Enter";
    const testing::ProgramResult found = run_program(reader_tool() + " --keys " + shell_quote(keys) + " " + shell_quote(document(c.file)) + " 0");
    ASSERT_EQ(found.status, 0) << found.err;
    EXPECT_NE(found.out.find("Chapter 2"), std::string::npos) << found.out;
  }
}

TEST(CodePageBooks, EveryBookThatCodePage437ShowsWholeIsMadeAsBefore) {
  testing::ScratchDir dir;
  for (const char* name : {"/docs/design.md", "/tests/markdown/tables.md", "/tests/markdown/text.md", "/books/guide.qbook"}) {
    SCOPED_TRACE(name);
    const std::string source = std::string(QUIRE_SOURCE_DIR) + name;
    ASSERT_EQ(run_program(bind_tool() + " build " + shell_quote(source) + " -o " + (dir / "auto")).status, 0);
    const std::string image = testing::read_file(dir / "auto");
    ASSERT_GT(image.size(), 0x35u);
    EXPECT_EQ(image[0x35], '\0');  // the page byte every book made before holds
    if (std::string(name).ends_with(".md")) {
      ASSERT_EQ(run_program(bind_tool() + " build " + shell_quote(source) + " --code-page 437 -o " + (dir / "437")).status, 0);
      EXPECT_EQ(testing::read_file(dir / "437"), image);
    }
    EXPECT_NE(run_program(bind_tool() + " info " + (dir / "auto")).out.find("Code page: 437\n"), std::string::npos);
  }
}

TEST(CodePageBooks, APlainSourceNamesItsPageAndKeepsItThroughUnpack) {
  testing::ScratchDir dir;
  // The directive may stand below the text it is for.
  testing::write_file(dir / "ru.qbook", "@title  \u041A\u043D\u0438\u0433\u0430 \n@chapter \u041E\u0434\u0438\u043D\n"
                                        "\u0416\u0438\u043B-\u0431\u044B\u043B \u2500\u2500\n@code_page 866\n");
  ASSERT_EQ(run_program(bind_tool() + " build " + (dir / "ru.qbook") + " -o " + (dir / "ru.book")).status, 0);
  const std::string image = testing::read_file(dir / "ru.book");
  EXPECT_EQ(static_cast<uint8_t>(image[0x35]), static_cast<uint8_t>(CodePage::cp866));
  EXPECT_NE(image.find("\x86\xA8\xAB-\xA1\xEB\xAB \xC4\xC4"), std::string::npos);  // Жил-был ──, in 866
  const std::string unpacked = run_program(bind_tool() + " unpack " + (dir / "ru.book") + " -o -").out;
  EXPECT_NE(unpacked.find("@code_page 866\n"), std::string::npos) << unpacked;
  EXPECT_NE(unpacked.find("\u0416\u0438\u043B-\u0431\u044B\u043B"), std::string::npos) << unpacked;
  const std::string shown = run_program(reader_tool() + " --keys '' " + (dir / "ru.book")).out;
  EXPECT_NE(shown.find("\u041A\u043D\u0438\u0433\u0430"), std::string::npos) << shown;  // the title
  EXPECT_NE(shown.find("\u0416\u0438\u043B-\u0431\u044B\u043B \u2500\u2500"), std::string::npos) << shown;
  // The printout sends the page's bytes, the text export their letters.
  EXPECT_NE(run_program(bind_tool() + " export " + (dir / "ru.book") + " --as printout").out.find("\x86\xA8\xAB"),
            std::string::npos);
  EXPECT_NE(run_program(bind_tool() + " export " + (dir / "ru.book") + " --as text").out.find("\u0416\u0438\u043B"),
            std::string::npos);

  struct Refused {
    std::string source, args, says;
  };
  const Refused refused[] = {
      {"@code_page 1252\n@chapter A\nx\n", "", "code_page is one of 437, 850, 852, 866, 737, not 1252"},
      {"@chapter \u0416\nx\n", "", "cannot be stored in code page 437"},
      {"@chapter A\nx\n", " --code-page 866", "--code-page is for Markdown and text"},
      {"@chapter A\nx\n", " --from markdown --code-page 1251", "--code-page is auto|437|850|852|866|737, not 1251"},
  };
  // Markdown's page is the one --code-page chooses, which its text is read in.
  testing::write_file(dir / "bad.md", "<!-- quire\n@code_page 866\n-->\n# Title\n\ntext\n");
  const testing::ProgramResult in_markdown = run_program(bind_tool() + " build " + (dir / "bad.md") + " -o " + (dir / "bad.book"));
  EXPECT_NE(in_markdown.status, 0);
  EXPECT_NE(in_markdown.err.find("@code_page has no place in a Markdown book's settings"), std::string::npos) << in_markdown.err;
  for (const Refused& r : refused) {
    testing::write_file(dir / "bad.qbook", r.source);
    const testing::ProgramResult result = run_program(bind_tool() + " build " + (dir / "bad.qbook") + r.args + " -o " + (dir / "bad.book"));
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find(r.says), std::string::npos) << result.err;
  }
}

// The image's own texts (frame, help lines, labels, quit box) show in every page the
// glyphs they show in 437, or a box line of another weight where the page lacks one.
TEST(CodePageBooks, TheBooksSettingsShowTheSameInEveryPage) {
  BookSource in_437;
  const BookImage pc = book_head(in_437);
  for (CodePage page : code_pages) {
    BookSource source;
    source.page = page;
    const BookImage head = book_head(source);
    EXPECT_EQ(head.byte(Field::code_page), static_cast<uint8_t>(page));
    for (Field f : {Field::index_help, Field::chapter_help_long, Field::frame_chars, Field::chapter_label,
                    Field::quit_box}) {
      std::span<const uint8_t> want = pc.field_bytes(f), have = head.field_bytes(f);
      ASSERT_EQ(want.size(), have.size());
      for (size_t k = 0; k < want.size(); ++k)
        EXPECT_EQ(code_page_glyph(page, have[k]), code_page_glyph(CodePage::cp437, want[k]))
            << field_info(f).name << " byte " << k << " in " << code_page_number(page);
    }
  }
}

TEST(CodePageBooks, TheLoaderRefusesAPageQuireDoesNotKnow) {
  testing::ScratchDir dir;
  testing::write_file(dir / "a.qbook", "@chapter A\nx\n");
  ASSERT_EQ(run_program(bind_tool() + " build " + (dir / "a.qbook") + " -o " + (dir / "a.book")).status, 0);
  std::string image = testing::read_file(dir / "a.book");
  image[0x35] = static_cast<char>(code_pages.size());
  testing::write_file(dir / "a.book", image);
  const testing::ProgramResult r = run_program(reader_tool() + " --keys '' " + (dir / "a.book"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("code_page 5 names no code page quire knows"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace quire
