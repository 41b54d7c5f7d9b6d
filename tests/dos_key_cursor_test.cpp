// The DOS program takes its scripted keys one at a time from the list read_key_list has
// accepted: the same keys, in the same order, as --keys gives the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/key_cursor.h"
#include "platform/key_list.h"

namespace quire {
namespace {

std::vector<KeyEvent> walked(std::string_view list, size_t most = 100) {
  std::vector<KeyEvent> out;
  KeyCursor cursor(list);
  while (out.size() < most && cursor.any_left()) out.push_back(cursor.take());
  return out;
}

std::vector<KeyEvent> expanded(const KeyList& list, size_t most = 100) {
  std::vector<KeyEvent> out;
  for (const KeyRun& run : list.runs)
    for (uint64_t k = 0; k < run.count && out.size() < most; ++k) out.push_back(run.key);
  return out;
}

TEST(DosKeyCursor, TypesWhatKeysTypes) {
  for (std::string_view list :
       {"", "Down", "down,UP,Enter", "Down*3,Up*0,PgDn*2", "a,A,*,**2", "0x1C0D,0x0000,0X4800", "Ctrl+C,Alt+x,ctrl+Z",
        "KP+,KP-,kp.,KPEnter", "p,P,+,=,-,_", "Esc*4294967295", "Down*00000000000000003", " ,Space,Comma", "F11,f12,Tab"}) {
    const KeyList host = parse_key_list(list);
    ASSERT_EQ(host.error, "") << list;
    EXPECT_EQ(walked(list), expanded(host)) << list;
  }
}

// Lists that --keys refuses: the DOS program refuses them too, by the same reader.
TEST(DosKeyCursor, RefusesWhatKeysRefuses) {
  for (std::string_view list : {"Down,", ",", "a,,b", " Up", "Sideways", "Down*4294967296", "0x1C0", "Down\n", "x*", "*3"}) {
    EXPECT_NE(parse_key_list(list).error, "") << list;
    EXPECT_TRUE(read_key_list(list, [](const KeyItem&) {}).has_value()) << list;
  }
}

TEST(DosKeyCursor, AFileEndsItsListWithItsLastLine) {
  EXPECT_EQ(without_line_end("Down,Up\r\n"), "Down,Up");
  EXPECT_EQ(without_line_end("Down\n\n"), "Down");
  EXPECT_EQ(without_line_end("\n"), "");
  EXPECT_EQ(without_line_end("Down,\n"), "Down,");  // still an empty last item, refused
}

}  // namespace
}  // namespace quire
