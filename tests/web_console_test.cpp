// The page's console on the host: the keys the page queues while the reader is busy.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "web/web_console.h"

// What the page gives the module, here standing still: the reader never waits in these
// tests, and nothing is drawn or printed.
extern "C" {
void quire_present(const uint8_t*, uint32_t, uint32_t) {}
void quire_bell() {}
void quire_printed(const uint8_t*, size_t) {}
void quire_printout_ended() {}
void quire_wait_for_key() {}
}

namespace quire {
namespace {

// A full queue keeps the keys it holds, in the order they came, and drops those that
// find it full, as the PC's keyboard buffer does.
TEST(WebConsole, AFullKeyQueueKeepsItsKeys) {
  WebConsole console(colour_video_mode, CodePage::cp437);
  std::vector<KeyEvent> typed;
  for (unsigned k = 0; k < 100; ++k) {
    typed.push_back({static_cast<uint8_t>(k + 1), static_cast<uint8_t>('0' + k % 10)});
    console.queue_key(typed.back());
  }
  std::vector<KeyEvent> read;
  while (console.key_waiting()) read.push_back(console.read_key());
  ASSERT_FALSE(read.empty());
  EXPECT_LT(read.size(), typed.size());
  EXPECT_EQ(read, std::vector<KeyEvent>(typed.begin(), typed.begin() + static_cast<long>(read.size())));
  // Room again: the next key is taken behind them.
  console.queue_key({0x50, 0});
  ASSERT_TRUE(console.key_waiting());
  EXPECT_EQ(console.read_key(), (KeyEvent{0x50, 0}));
}

// A scripted list is counted and typed as --keys types it, a long item whole; one that
// names no key is told whole and types nothing.
TEST(WebConsole, AScriptIsTypedAsKeysTypesIt) {
  const std::string zeros(60, '0');
  WebConsole console(colour_video_mode, CodePage::cp437);
  const std::string list = "Up,Down*" + zeros + "2,Esc*4294967295";
  ASSERT_EQ(console.script(list), std::nullopt);
  EXPECT_EQ(console.scripted_presses(), 4294967298u);
  std::vector<KeyEvent> read;
  for (int k = 0; k < 4 && console.key_waiting(); ++k) read.push_back(console.read_key());
  EXPECT_EQ(read, (std::vector<KeyEvent>{{0x48, 0}, {0x50, 0}, {0x50, 0}, {0x01, 0x1B}}));

  WebConsole refused(colour_video_mode, CodePage::cp437);
  const std::string unknown = "Down," + std::string(60, 'x') + "*3,Up";
  EXPECT_EQ(refused.script(unknown), std::optional<std::string_view>(std::string(60, 'x')));
  EXPECT_FALSE(refused.key_waiting());
}

}  // namespace
}  // namespace quire
