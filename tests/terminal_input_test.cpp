// The terminal's keyboard buffer while the terminal is too small for the screen: what is
// typed behind the notice is dropped, what was typed before is kept, however late the
// wait that tells a lone Esc from a sequence runs out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/key_list.h"
#include "terminal/input.h"

namespace quire {
namespace {

// Bytes typed, then the terminal's size changes, then more bytes.
struct Case {
  const char* what;
  bool small_at_first, small_after;
  std::string before, after;
  std::string keys;  // what the reader gets, as a --keys list
};

TEST(TerminalInput, AKeyIsDroppedOrKeptAsTheTerminalWasWhenItWasTyped) {
  const Case cases[] = {
      {"a lone Esc behind the notice, the terminal grown before its wait ran out", true, false, "\x1b", "", ""},
      {"Down and a lone Esc behind the notice, then grown", true, false, "\x1b[B\x1b", "", ""},
      {"a sequence begun behind the notice and ended after", true, false, "\x1b[", "B", ""},
      {"keys behind the notice, and keys after it is gone", true, false, "\x1b[B", "\x1b[A\x1b", "Up,Esc"},
      {"a lone Esc typed before the terminal shrank", false, true, "\x1b", "", "Esc"},
      {"Down and a lone Esc typed before the shrink", false, true, "\x1b[B\x1b", "", "Down,Esc"},
      {"a sequence begun before the shrink and ended behind the notice", false, true, "\x1b[", "B", "Down"},
      {"a lone Esc, nothing changed", false, false, "\x1b", "", "Esc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    TerminalInput input(CodePage::cp437);
    auto typed = [&](const std::string& bytes) {
      if (bytes.empty()) return;
      ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      input.read_from(ends[0]);
    };
    input.set_dropping(c.small_at_first);
    typed(c.before);
    input.set_dropping(c.small_after);
    typed(c.after);
    // No byte follows: the wait for one runs out.
    while (input.wait_ms() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(input.wait_ms()));
    input.settle();
    std::vector<KeyEvent> got;
    while (!input.empty()) got.push_back(input.take());
    const KeyList expected = parse_key_list(c.keys, CodePage::cp437);
    ASSERT_EQ(expected.error, "");
    std::vector<KeyEvent> keys;
    for (const KeyItem& run : expected.runs) keys.insert(keys.end(), run.count, run.key);
    EXPECT_EQ(got, keys);
    close(ends[0]);
    close(ends[1]);
  }
}

}  // namespace
}  // namespace quire
