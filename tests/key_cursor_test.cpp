// The walk of a key list item by item from where the list lies, as the DOS program and
// the web page take their scripted keys one at a time: the same keys, in the same order,
// as --keys gives the host, and the same lists refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/key_cursor.h"
#include "host/key_list.h"

namespace quire {
namespace {

class ListBytes final : public KeyListBytes {
 public:
  explicit ListBytes(std::string_view list) : list_(list) {}
  int next() override { return at_ < list_.size() ? static_cast<uint8_t>(list_[at_++]) : -1; }
  void rewind() override { at_ = 0; }

 private:
  std::string_view list_;
  size_t at_ = 0;
};

std::vector<KeyEvent> walked(std::string_view list, size_t most = 100) {
  std::vector<KeyEvent> out;
  ListBytes bytes(list);
  KeyCursor cursor(bytes, CodePage::cp437);
  EXPECT_EQ(cursor.check().kind, KeyListProblem::Kind::none) << list;
  while (out.size() < most && cursor.any_left()) out.push_back(cursor.take());
  return out;
}

std::vector<KeyEvent> expanded(const KeyList& list, size_t most = 100) {
  std::vector<KeyEvent> out;
  for (const KeyItem& run : list.runs)
    for (KeyCount k = 0; k < run.count && out.size() < most; ++k) out.push_back(run.key);
  return out;
}

// The problem, with its item copied out of the cursor that keeps it.
struct Problem {
  KeyListProblem::Kind kind;
  std::string item;
  uint32_t at;
};

Problem problem_of(std::string_view list) {
  ListBytes bytes(list);
  KeyCursor cursor(bytes, CodePage::cp437);
  const KeyListProblem p = cursor.check();
  return {p.kind, std::string(p.item), p.at};
}

TEST(KeyCursor, TypesWhatKeysTypes) {
  for (std::string_view list :
       {"", "Down", "down,UP,Enter", "Down*3,Up*0,PgDn*2", "a,A,*,**2", "0x1C0D,0x0000,0X4800", "Ctrl+C,Alt+x,ctrl+Z",
        "KP+,KP-,kp.,KPEnter", "p,P,+,=,-,_", "Esc*4294967295", "Down*00000000000000003", " ,Space,Comma", "F11,f12,Tab"}) {
    const KeyList host = parse_key_list(list, CodePage::cp437);
    ASSERT_EQ(host.error, "") << list;
    EXPECT_EQ(walked(list), expanded(host)) << list;
  }
}

// Lists that --keys refuses: the DOS program refuses them too, and names the item.
TEST(KeyCursor, RefusesWhatKeysRefuses) {
  for (std::string_view list : {"Down,", ",", "a,,b", " Up", "Sideways", "Down*4294967296", "0x1C0", "x*", "*3",
                                "Down,Sideways*2,Up"}) {
    ASSERT_NE(parse_key_list(list, CodePage::cp437).error, "") << list;
    const Problem p = problem_of(list);
    EXPECT_EQ(p.kind, KeyListProblem::Kind::unknown_key) << list;
    EXPECT_NE(parse_key_list(list, CodePage::cp437).error.find("'" + p.item + "'"), std::string::npos) << list;
  }
  // An item longer than any key's is unknown, however it goes on.
  EXPECT_EQ(problem_of("Down," + std::string(300, 'x')).kind, KeyListProblem::Kind::unknown_key);
}

// An item longer than the cursor keeps is read to its end as --keys reads it: a count
// with many leading zeros is still a count, and a long item is refused, never cut short
// with the keys after it lost.
TEST(KeyCursor, ReadsAnItemOfAnyLength) {
  const std::string zeros(60, '0');
  const std::vector<KeyEvent> three_downs(3, KeyEvent{0x50, 0});
  EXPECT_EQ(walked("Down*" + zeros + "3"), three_downs);
  EXPECT_EQ(walked("Up,Down*" + zeros + "3,Enter\n"),
            (std::vector<KeyEvent>{{0x48, 0}, {0x50, 0}, {0x50, 0}, {0x50, 0}, {0x1C, 0x0D}}));
  EXPECT_EQ(walked("Down*" + zeros + "2\r\n"), walked("Down*2"));  // a file's last line end
  for (const std::string& list : {"Down*" + zeros + "3", "Esc*" + zeros + "4294967295", "Up,Down*" + std::string(35, '0') + "1"}) {
    const KeyList host = parse_key_list(list, CodePage::cp437);
    ASSERT_EQ(host.error, "") << list;
    EXPECT_EQ(walked(list), expanded(host)) << list;
  }
  const struct {
    std::string list, item;
  } refused[] = {
      {"Sideways*" + zeros + "3", "Sideways"},
      {"Down*" + zeros + "4294967296", "Down*" + zeros + "4294967296"},
      {"Down*" + zeros + "3x", "Down*" + zeros.substr(0, 35)},  // as far as an item is kept
      {"Down*3*" + zeros, "Down*3"},
      {"*" + zeros + "3", "*" + zeros.substr(0, 39)},
      {std::string(50, 'x') + "*3", std::string(40, 'x')},
  };
  for (const auto& r : refused) {
    ASSERT_NE(parse_key_list(r.list, CodePage::cp437).error, "") << r.list;
    const Problem p = problem_of(r.list);
    EXPECT_EQ(p.kind, KeyListProblem::Kind::unknown_key) << r.list;
    EXPECT_EQ(p.item, r.item.substr(0, KeyCursor::item_capacity)) << r.list;
  }
}

// A list's last line end is not part of it, as a file's last line ends; one inside is.
TEST(KeyCursor, AFileEndsItsListWithItsLastLine) {
  EXPECT_EQ(walked("Down,Up\r\n"), walked("Down,Up"));
  EXPECT_EQ(walked("Down\n\n"), walked("Down"));
  EXPECT_TRUE(walked("\r\n").empty());
  EXPECT_EQ(problem_of("Down,\n").kind, KeyListProblem::Kind::unknown_key);  // an empty last item
  EXPECT_EQ(problem_of("Down\nUp").kind, KeyListProblem::Kind::unknown_key);
}

// A NUL and bytes no key list holds are told apart, at their place in the list.
TEST(KeyCursor, NamesBytesThatAreNoText) {
  const struct {
    std::string list;
    KeyListProblem::Kind kind;
    uint32_t at;
  } cases[] = {
      {std::string("Down,U\0p", 8), KeyListProblem::Kind::nul_byte, 6},
      {std::string("\0", 1), KeyListProblem::Kind::nul_byte, 0},
      {"MZ\x90\x01", KeyListProblem::Kind::not_text, 2},
      {"Down,\x1B[A", KeyListProblem::Kind::not_text, 5},
      {"Up,\x7F", KeyListProblem::Kind::not_text, 3},  // DEL is no text either
      {"Up,Sideways,\xFF", KeyListProblem::Kind::unknown_key, 0},  // the first fault in the list stands
  };
  for (const auto& c : cases) {
    const Problem p = problem_of(c.list);
    EXPECT_EQ(p.kind, c.kind) << c.list;
    if (c.kind != KeyListProblem::Kind::unknown_key) {
      EXPECT_EQ(p.at, c.at) << c.list;
    }
  }
}

}  // namespace
}  // namespace quire
