// Terminal bytes into PC keystrokes: every form a terminal sends for the keys of the
// key table, and the sequences that must vanish without a trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/key_list.h"
#include "terminal/keys.h"

namespace quire {
namespace {

struct Case {
  std::vector<std::string> bursts;  // bytes arriving together; a pause follows each
  std::string keys;                 // the events, as a --keys list
};

// Feeds each burst, then tells the decoder that nothing more came in time.
std::vector<KeyEvent> decode(const std::vector<std::string>& bursts, CodePage page = CodePage::cp437) {
  KeyDecoder decoder(page);
  std::vector<KeyEvent> out;
  for (const std::string& burst : bursts) {
    for (char c : burst)
      if (auto key = decoder.feed(static_cast<uint8_t>(c))) out.push_back(*key);
    if (auto key = decoder.time_out()) out.push_back(*key);
    EXPECT_FALSE(decoder.pending());
  }
  return out;
}

std::string show(const std::vector<KeyEvent>& keys) {
  std::string s;
  char buf[16];
  for (KeyEvent k : keys) {
    std::snprintf(buf, sizeof buf, "%s0x%02X%02X", s.empty() ? "" : ",", k.scan, k.chr);
    s += buf;
  }
  return s;
}

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    KeyList expected = parse_key_list(c.keys, CodePage::cp437);
    ASSERT_EQ(expected.error, "") << c.keys;
    std::string input;
    for (const std::string& b : c.bursts) input += (input.empty() ? "" : " | ") + b;
    std::vector<KeyEvent> keys;
    for (const KeyItem& run : expected.runs) keys.insert(keys.end(), run.count, run.key);
    EXPECT_EQ(show(decode(c.bursts)), show(keys)) << "bytes: " << testing::PrintToString(input);
  }
}

TEST(KeyDecoder, PlainBytes) {
  check({
      {{"a"}, "a"},
      {{"A"}, "A"},
      {{"p+=_-"}, "0x1970,0x0D2B,0x0D3D,0x0C5F,0x0C2D"},
      {{" 1~"}, "Space,1,~"},
      {{"\r"}, "Enter"},
      {{"\n"}, "Enter"},
      {{"\t"}, "Tab"},
      {{"\x7f"}, "Backspace"},
      {{"\x08"}, "Backspace"},
      {{"\x03"}, "0x2E03"},
      {{"\x01\x1a"}, "Ctrl+A,Ctrl+Z"},
      {{std::string(1, '\0'), "\x1c\x1d\x1e\x1f"}, ""},
  });
}

TEST(KeyDecoder, EscAloneAndAlt) {
  check({
      {{"\x1b"}, "Esc"},
      {{"\x1b", "\x1b"}, "Esc,Esc"},
      {{"\x1b", "[A"}, "Esc,[,A"},  // a pause splits Esc from what follows
      {{"\x1bx"}, "Alt+X"},
      {{"\x1bQ"}, "Alt+Q"},
      {{"\x1bO"}, "Alt+O"},
      {{"\x1b["}, ""},          // Alt+[ has no key
      {{"\x1b" "1"}, ""},       // nor Alt with a digit
      {{"\x1b\x1b"}, ""},       // Alt+Esc
      {{"\x1b\x1b[A"}, ""},     // Alt+Up, as rxvt sends it
      {{"\x1b\x1bx"}, ""},
  });
}

TEST(KeyDecoder, CursorAndEditingKeysInEveryForm) {
  check({
      {{"\x1b[A\x1b[B\x1b[C\x1b[D"}, "Up,Down,Right,Left"},
      {{"\x1bOA\x1bOB\x1bOC\x1bOD"}, "Up,Down,Right,Left"},
      {{"\x1b[H\x1b[1~\x1b[7~\x1bOH"}, "Home*4"},
      {{"\x1b[F\x1b[4~\x1b[8~\x1bOF"}, "End*4"},
      {{"\x1b[5~\x1b[6~\x1b[2~\x1b[3~"}, "PgUp,PgDn,Ins,Del"},
  });
}

TEST(KeyDecoder, FunctionKeys) {
  check({
      {{"\x1bOP\x1bOQ\x1bOR\x1bOS"}, "F1,F2,F3,F4"},
      {{"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"}, "F1,F2,F3,F4,F5"},
      {{"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}, "F6,F7,F8,F9,F10"},
      {{"\x1b[23~\x1b[24~"}, "F11,F12"},
      {{"\x1b[[A\x1b[[E"}, "F1,F5"},
      {{"\x1b[1;2P\x1b[15;5~\x1b[24;3~\x1bO2P"}, ""},  // modified F keys have no entry
  });
}

TEST(KeyDecoder, ModifiedKeys) {
  check({
      {{"\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D"}, "Ctrl+Up,Ctrl+Down,Ctrl+Right,Ctrl+Left"},
      {{"\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~"}, "Ctrl+Home,Ctrl+End,Ctrl+PgUp,Ctrl+PgDn"},
      {{"\x1b[1;6A\x1bO5D"}, "Ctrl+Up,Ctrl+Left"},
      {{"\x1bOa\x1b[5^\x1b[6^"}, "Ctrl+Up,Ctrl+PgUp,Ctrl+PgDn"},  // rxvt
      {{"\x1b[1;2A\x1b[6;2~\x1b[a\x1b[5$"}, "Up,PgDn,Up,PgUp"},  // Shift leaves a grey key alone
      {{"\x1b[1;3A\x1b[1;7B\x1b[5;3~\x1b[1;9C"}, ""},           // Alt drops it
      {{"\x1b[3;5~\x1b[2;5~"}, ""},                             // Ctrl+Del, Ctrl+Ins: no entry
  });
}

TEST(KeyDecoder, ApplicationKeypad) {
  check({
      {{"\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt"}, "KP0,KP1,KP2,KP3,KP4"},
      {{"\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy"}, "KP5,KP6,KP7,KP8,KP9"},
      {{"\x1bOM\x1bOk\x1bOm\x1bOn"}, "KPEnter,KP+,KP-,KP."},
      {{"\x1bOj\x1bOo\x1bOX"}, ""},  // KP* KP/ KP=
  });
}

TEST(KeyDecoder, UnknownSequencesVanishWhole) {
  check({
      {{"\x1b[?1;2ca"}, "a"},         // a device report
      {{"\x1b[200~x\x1b[201~"}, "x"}, // a bracketed paste's marks
      {{"\x1b[<0;12;5Mb"}, "b"},      // a mouse report
      {{"\x1b[Z\x1b[99~\x1b[2A\x1b[1;2;3A"}, ""},
      {{"\x1b[ q\x1b[9;9;9;9;9;9~"}, ""},
      {{"\x1b[1;5"}, ""},             // cut short by a pause
      {{"\x1b[1\r"}, "Enter"},        // cut short by a byte no sequence holds
      {{"\x1b[1\x1b[B"}, "Down"},
      {{"\x1bO\x1bOB"}, "Down"},
  });
}

TEST(KeyDecoder, CharactersBeyondAsciiAreTypedInTheBooksCodePage) {
  struct Typed {
    CodePage page;
    std::string bytes;
    std::vector<KeyEvent> keys;
  };
  const KeyEvent a{0x1E, 'a'};
  const Typed cases[] = {
      {CodePage::cp437, "\xc3\xa9" "a", {{0, 0x82}, a}},          // é
      {CodePage::cp866, "\xc3\xa9" "a", {a}},                     // 866 has no é
      {CodePage::cp866, "\xd0\x96\xd0\xb6", {{0, 0x86}, {0, 0xA6}}},  // Жж
      {CodePage::cp737, "\xce\xa3\xcf\x82", {{0, 0x91}, {0, 0xAA}}},  // Σς
      {CodePage::cp852, "\xc5\x91", {{0, 0x8B}}},                 // ő
      {CodePage::cp437, "\xe2\x82\xac" "a", {a}},                // € in no page
      {CodePage::cp437, "\xf0\x9f\x98\x80" "a", {a}},
      {CodePage::cp437, "\x1b\xc3\xa9" "a", {a}},  // Alt with a character beyond ASCII
      {CodePage::cp437, "\xa9\xff" "a", {a}},      // stray bytes
      {CodePage::cp437, "\xc3" "a", {a}},          // a character cut short
      {CodePage::cp437, "\xe2\x94\x80", {{0, 0xC4}}},  // whatever the page has, a box line too
  };
  for (const Typed& t : cases)
    EXPECT_EQ(decode({t.bytes}, t.page), t.keys) << t.bytes << " in " << code_page_number(t.page);
}

TEST(KeyDecoder, PendingOnlyWhileASequenceCanGrow) {
  KeyDecoder decoder(CodePage::cp437);
  EXPECT_FALSE(decoder.feed(0x1B));
  EXPECT_TRUE(decoder.pending());
  EXPECT_FALSE(decoder.feed('['));
  EXPECT_TRUE(decoder.pending());
  EXPECT_EQ(decoder.feed('A'), key_by_name("up"));
  EXPECT_FALSE(decoder.pending());
  EXPECT_FALSE(decoder.time_out());
}

}  // namespace
}  // namespace quire
