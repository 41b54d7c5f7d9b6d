// The names of keys and the syntax of a key list, and a repeat held as a count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/key_list.h"
#include "keys/key_names.h"
#include "support/test_book.h"

namespace quire {
namespace {

TEST(KeyNames, TableAndListSyntax) {
  const std::string list = "Esc,enter,KP8,p,P,+,=,-,_,Ctrl+Left,ctrl+p,Alt+P,0x1950,F11,**3,Down*2";
  ASSERT_EQ(parse_key_list(list, CodePage::cp437).error, "");
  const std::vector<KeyEvent> expected{
      {0x01, 0x1B}, {0x1C, 0x0D}, {0x48, '8'}, {0x19, 'p'}, {0x19, 'P'}, {0x0D, '+'},
      {0x0D, '='},  {0x0C, '-'},  {0x0C, '_'}, {0x73, 0},   {0x19, 0x10}, {0x19, 0},
      {0x19, 0x50}, {0x85, 0},    {0x09, '*'}, {0x09, '*'}, {0x09, '*'},  {0x50, 0},
      {0x50, 0}};
  EXPECT_EQ(testing::keys(list), expected);
  EXPECT_TRUE(parse_key_list("", CodePage::cp437).runs.empty());
  EXPECT_EQ(testing::keys("*"), (std::vector<KeyEvent>{{0x09, '*'}}));
  EXPECT_NE(parse_key_list("Up,Sideways", CodePage::cp437).error.find("Sideways"), std::string::npos);
  EXPECT_FALSE(parse_key_list("a,,b", CodePage::cp437).error.empty());
  EXPECT_FALSE(parse_key_list(" Up", CodePage::cp437).error.empty());  // items are taken as written
}

// --keys names the unknown item whole, however long, and keeps every byte of the list:
// a line end in it is part of an item.
TEST(KeyNames, AnUnknownItemIsNamedWhole) {
  const std::string zeros(60, '0');
  const struct {
    std::string list, error;
  } cases[] = {
      {"Down," + std::string(300, 'x'), "unknown key '" + std::string(300, 'x') + "' in --keys"},
      {"Sideways*" + zeros + "3", "unknown key 'Sideways' in --keys"},
      {std::string(50, 'x') + "*" + zeros + "3", "unknown key '" + std::string(50, 'x') + "' in --keys"},
      {"Down*" + zeros + "4294967296", "unknown key 'Down*" + zeros + "4294967296' in --keys"},
      {"Down\n", "unknown key 'Down\n' in --keys"},
      {"Up,Down,", "unknown key '' in --keys"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_key_list(c.list, CodePage::cp437).error, c.error) << c.list;
  EXPECT_EQ(testing::keys("PgDn*" + zeros + "2"), (std::vector<KeyEvent>{{0x51, 0}, {0x51, 0}}));
}

// Each digit is its own key on the top row, 1 to 9 then 0, as the Chapter box reads
// them: a table that gave 8 the scan code of 9 would type the wrong chapter.
TEST(KeyNames, EveryDigitIsItsTopRowKey) {
  const std::string row = "1234567890";
  for (size_t k = 0; k < row.size(); ++k) {
    const char d = row[k];
    const uint8_t scan = static_cast<uint8_t>(0x02 + k);  // the PC's scan codes 2 to 11
    EXPECT_EQ(key_for_char(d), (KeyEvent{scan, static_cast<uint8_t>(d)})) << d;
    EXPECT_EQ(testing::keys(std::string(1, d)), (std::vector<KeyEvent>{{scan, static_cast<uint8_t>(d)}})) << d;
  }
}

// A character beyond ASCII is typed as its byte in the book's code page, with no scan
// code; one the page lacks, or more than one character, is no key.
TEST(KeyNames, CharactersBeyondAsciiAreTypedInTheBooksPage) {
  EXPECT_EQ(testing::keys("\u0416,\u0436*2", CodePage::cp866),
            (std::vector<KeyEvent>{{0, 0x86}, {0, 0xA6}, {0, 0xA6}}));
  EXPECT_EQ(testing::keys("\u03A3", CodePage::cp737), (std::vector<KeyEvent>{{0, 0x91}}));
  EXPECT_EQ(testing::keys("\u00E9", CodePage::cp437), (std::vector<KeyEvent>{{0, 0x82}}));
  for (const char* unknown : {"\u0416", "\u00E9\u00E9", "\xC3"})
    EXPECT_NE(parse_key_list(unknown, CodePage::cp437).error, "") << unknown;
  EXPECT_NE(parse_key_list("\u00E9", CodePage::cp866).error, "");
}

// A repeat is held as one run and a count, however large the count, and is typed one
// key at a time; runs added later join on behind it.
TEST(KeyNames, ARepeatIsACountNotCopies) {
  KeyList list = parse_key_list("Down*4294967295,Up*0,Down,Esc", CodePage::cp437);
  ASSERT_EQ(list.error, "");
  EXPECT_EQ(list.runs.front(), (KeyItem{{0x50, 0}, 4294967295u}));
  KeyScript script(list.runs);
  EXPECT_EQ(script.runs_held(), 2u);  // the two Down items joined, Up*0 dropped, then Esc
  EXPECT_EQ(script.keys_left(), 4294967297u);

  KeyScript small(std::vector<KeyEvent>{{0x48, 0}, {0x48, 0}, {0x01, 0x1B}});
  EXPECT_EQ(small.runs_held(), 2u);
  EXPECT_EQ(small.take(), (KeyEvent{0x48, 0}));
  small.add(KeyScript(std::vector<KeyEvent>{{0x01, 0x1B}, {0x50, 0}}));
  std::vector<KeyEvent> typed;
  while (!small.empty()) typed.push_back(small.take());
  EXPECT_EQ(typed, (std::vector<KeyEvent>{{0x48, 0}, {0x01, 0x1B}, {0x01, 0x1B}, {0x50, 0}}));
}

}  // namespace
}  // namespace quire
