// The plain book source: how its lines are stored, its settings, and the problems it
// reports, each at its line, all at once.
#include <gtest/gtest.h>

#include "bind/images/book_builder.h"
#include "bind/documents/plain_source.h"
#include "host/book_loader.h"
#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;

Bytes stored(std::string_view text) {
  BookSource book;
  Bytes line = encode_source_line(text, 1, book);
  for (const SourceProblem& p : book.problems) ADD_FAILURE() << text << ": " << p.message;
  return line;
}

TEST(PlainSource, LinesAreStoredAsTheyShow) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const std::vector<Case> cases{
      {"a b  c", "a b  c"},                                 // one or two blanks stay blanks
      {"a   b       c", "a\xE3" "b\xE7" "c"},                // 3 to 7: one byte
      {"a        b", "a\xE0\x38" "b"},                        // 8 and more: two bytes
      {std::string(16, ' ') + "x", "\xE0\x40x"},
      {"text   ", "text"},                                   // blanks at the end are dropped
      {"text   #[]", "text\xE3"},                            // unless #[] keeps them
      {"\tx", "\xE0\x38x"},                                   // a tab reaches column 8
      {"abc\tx", "abc\xE5x"},
      {"#4Head#1 ## ~1E", "#4Head#1 ## ~1E"},                // codes as they are
      {"# " "   x", "# \xE3x"},                               // the blank behind # is shown
      {"\u03B1 \u03A6 \u03C4", "#\xE0 #\xE8 #\xE7"},          // run bytes go behind #
      {"\u2191\u263A\u00C7\u00A0", "\x18\x01\x80\xFF"},        // every CP437 glyph
      {"a#[E1]b#[E0 33]", "a\xE1" "b\xE0\x33"},               // bytes exactly
  };
  for (const Case& c : cases) EXPECT_EQ(stored(c.text), bytes_of(c.bytes)) << c.text;
}

TEST(PlainSource, SettingsTitleAndChapters) {
  BookSource book = parse_plain_source(
      "@title  My Book \n@confirm_quit 1\n@dialog_anchor 0x0870\n@colours 07 70 07 70 70 0F 0F 0F 70 70\n"
      "@index_help  #1Esc#0 leaves \n\n@chapter One\nfirst\n\nthird\n@chapter Two\n@@at\n");
  ASSERT_TRUE(book.problems.empty()) << book.problems[0].message;
  BuiltBook built = build_book(book);
  ASSERT_TRUE(built.problems.empty()) << built.problems[0].message;
  BookImage image(built.image);
  EXPECT_EQ(image.byte(Field::confirm_quit), 1);
  EXPECT_EQ(image.word(Field::dialog_anchor), 0x0870);
  EXPECT_EQ(image.colour(1), 0x70);
  EXPECT_EQ(image.word(Field::title_pos), cell_offset(0, (79 - 9) / 2));  // centred on its text
  EXPECT_EQ(image.word(Field::index_help_pos), cell_offset(24, (79 - 12) / 2));
  ASSERT_EQ(book.chapters.size(), 2u);
  EXPECT_EQ(book.chapters[0].lines.copies(), (std::vector<Bytes>{bytes_of("first"), {}, bytes_of("third")}));
  std::vector<int> line_at;
  for (size_t l = 0; l < book.chapters[0].lines.size(); ++l) line_at.push_back(book.chapters[0].lines.source_line(l));
  EXPECT_EQ(line_at, (std::vector<int>{8, 9, 10}));
  EXPECT_EQ(book.chapters[1].lines.copies(), std::vector<Bytes>{bytes_of("@at")});
}

// A short list of colours or frame characters is padded with zeros, which can hide the
// whole book: it is built, with a warning at its line. A full list and the :bytes form,
// which says it means the padding, draw none.
TEST(PlainSource, AShortListOfColoursIsWarnedOf) {
  BookSource book = parse_plain_source(
      "@colours 1E 17\n@frame_chars C9 CD BB BA 20 BA C8 CD BC\n@mono_colours:bytes 07\n@chapter A\nx\n");
  EXPECT_TRUE(book.problems.empty());
  ASSERT_EQ(book.warnings.size(), 1u);
  EXPECT_EQ(book.warnings[0].line, 1);
  EXPECT_EQ(book.warnings[0].message, "colours takes 10 bytes; 2 given, the rest are 00");
}

TEST(PlainSource, EveryProblemAtItsLine) {
  const std::string wide(78, 'w');
  const std::string source =
      "@confirm_quit 300\n"                                 // 1
      "@no_such_field 1\n"                                  // 2
      "@colours 1E 17 zz\n"                                 // 3
      "@title " + std::string(98, 't') + "\n"               // 4
      "stray text\n"                                        // 5
      "@chapter " + std::string(70, 's') + "\n"             // 6
      + wide + "\n"                                         // 7
      "a \u20AC sign\n"                                     // 8
      "ends in #\n"                                         // 9
      "#[E1 zz]\n"                                          // 10
      "@chapter Empty\n"                                    // 11
      "@chapter Fine\n"                                     // 12
      "x\n"                                                 // 13
      "@display_flags 0\n"                                  // 14
      "@printer_port 7\n"                                   // 15
      "@chapter Shares\n"                                   // 16
      "@same 3\n"                                           // 17
      "own line\n"                                          // 18
      "@chapter Past\n"                                     // 19
      "@same 3 1 2\n"                                       // 20
      "@chapter Later\n"                                    // 21
      "@same 6\n"                                           // 22
      "@chapter Words\n"                                    // 23
      "@same one\n"                                         // 24
      "@chapter Again\n"                                    // 25
      "@same 4 1 1\n"                                       // 26 (chapter 4 reads chapter 3's line)
      "@chapter Latin-1\n"                                  // 27
      "Caf\xE9 au lait\n";                                  // 28: é in Latin-1, no UTF-8
  const std::vector<std::pair<int, std::string>> expected{
      {1, "confirm_quit holds at most 255, not 300"},
      {2, "no configuration field is named no_such_field"},
      {3, "\"zz\" is not a hex byte"},
      {4, "title holds at most 97 characters, not 98"},
      {5, "text before the first @chapter"},
      {6, "the subject has 70 characters; at most 69 fit its row beside the chapter numbers"},
      {7, "the line fills 78 cells; a line must stay below 78 (text_width)"},
      {8, "the character U+20AC cannot be stored in code page 437"},
      {9, "the line ends in a # or a 0xE0 that would take its end as the code's second byte"},
      {10, "#[E1 zz]: \"zz\" is not a hex byte"},
      {11, "the chapter has no lines"},
      {15, "printer_port 7 is not 0 to 3"},  // a word holds 7, but the loader refuses it
      {18, "a chapter that shares another's lines (@same) has none of its own"},
      {19, "the chapter has no lines"},
      {20, "@same 3 1 2: chapter 3 has 1 line"},
      {21, "the chapter has no lines"},
      {22, "@same 6: names no chapter before this one"},
      {23, "the chapter has no lines"},
      {24, "@same one: takes a chapter number, and a first line and a count"},
      {28, "the line is not valid UTF-8"},
  };
  BuiltBook built = build_book(parse_plain_source(source));
  std::vector<std::pair<int, std::string>> found;
  for (const SourceProblem& p : built.problems) found.emplace_back(p.line, p.message);
  ASSERT_EQ(found.size(), expected.size()) << ::testing::PrintToString(found);
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(found[k].first, expected[k].first);
    EXPECT_NE(found[k].second.find(expected[k].second), std::string::npos) << found[k].second;
  }
}

// The builder makes no book the loader would refuse: a setting that puts a box or the
// frame off the screen is refused at its line, with the loader's own words.
TEST(PlainSource, SettingsThatPutTheLayoutOffTheScreen) {
  const std::pair<const char*, const char*> cases[] = {
      {"@dialog_anchor 0", "dialog_anchor 0x0000 puts the printout dialog"},
      {"@screen_origin 1998", "screen_origin 0x07CE puts the frame"},
      {"@text_width 0", "text_width is 0"},
      {"@index_help_pos 0x0F3C", "index_help_pos 0x0F3C puts the help line index_help"},
  };
  for (const auto& [setting, message] : cases) {
    BuiltBook built = build_book(parse_plain_source(std::string("@chapter One\nx\n") + setting + "\n"));
    ASSERT_FALSE(built.problems.empty()) << setting;
    EXPECT_EQ(built.problems.back().line, 3) << setting;
    EXPECT_NE(built.problems.back().message.find(message), std::string::npos) << built.problems.back().message;
  }
  BuiltBook plain = build_book(parse_plain_source("@confirm_quit 1\n@chapter One\nx\n"));
  ASSERT_TRUE(plain.problems.empty());
  EXPECT_EQ(load_book_bytes(plain.image).error, "");
}

TEST(PlainSource, BookOverTheImageLimit) {
  std::string source = "@chapter Big\n";
  for (int k = 0; k < 1000; ++k) source += std::string(70, 'x') + "\n";
  BuiltBook built = build_book(parse_plain_source(source));
  ASSERT_EQ(built.problems.size(), 1u);
  EXPECT_EQ(built.problems[0].line, 0);
  EXPECT_NE(built.problems[0].message.find("the book takes 71"), std::string::npos);
  EXPECT_TRUE(built.image.empty());
}

// An unpacked source keeps what a well-made book would not store, laid out as before;
// a comment is nothing at all.
TEST(PlainSource, UnpackedKeepsWhatAWellMadeBookWouldNot) {
  const std::string body = "@chapter " + std::string(74, 's') + "\n" + std::string(78, 'w') + "\nends in #\n";
  BuiltBook plain = build_book(parse_plain_source(body));
  EXPECT_EQ(plain.problems.size(), 3u);
  BuiltBook kept = build_book(parse_plain_source("@# unpacked from some book\n@unpacked\n" + body));
  EXPECT_TRUE(kept.problems.empty()) << kept.problems[0].message;
  EXPECT_EQ(kept.image, plain.image);
  BuiltBook valued = build_book(parse_plain_source("@unpacked yes\n" + body));
  ASSERT_FALSE(valued.problems.empty());
  EXPECT_EQ(valued.problems[0].line, 1);
  EXPECT_EQ(valued.problems[0].message, "@unpacked takes no value");
}

// Too large for an image as it stands, an unpacked book shares what its chapters repeat:
// whole chapters, and a chapter whose first lines repeat the text's end.
TEST(PlainSource, UnpackedBookTooLargeSharesRepeatedLines) {
  std::string chapter;
  for (int k = 0; k < 30; ++k) chapter += std::string(70, static_cast<char>('a' + k % 26)) + "\n";
  std::string source = "@unpacked\n";
  for (int c = 0; c < 40; ++c) source += "@chapter Same\n" + chapter;
  source += "@chapter Overlapping\n" + chapter.substr(chapter.size() - 71) + "new\n";
  BuiltBook built = build_book(parse_plain_source(source));
  ASSERT_TRUE(built.problems.empty()) << built.problems[0].message;
  BookImage image(built.image);
  EXPECT_LT(image.size(), 4000u);
  const size_t first = image.find_chapter(0).start;
  for (unsigned c = 1; c < 40; ++c) EXPECT_EQ(image.find_chapter(c).start, first);
  EXPECT_EQ(image.find_chapter(40).start, first + chapter.size() - 71);
  EXPECT_EQ(image.find_chapter(40).lines, 2);
  // Without the mark the same book is too large.
  EXPECT_FALSE(build_book(parse_plain_source(source.substr(std::string("@unpacked\n").size()))).problems.empty());
}

}  // namespace
}  // namespace quire
