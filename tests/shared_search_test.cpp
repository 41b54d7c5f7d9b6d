// A search over chapters that share their stored text, as an unpacked book's may: it
// finds what a line-by-line search of each chapter in turn would, reads each stored line
// about once however many chapters share it, and stops when Esc comes while it runs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_book.h"
#include "views/book_search.h"

namespace quire {
namespace {

using testing::book_sharing;
using testing::Reader;
using testing::ReaderOn;
using testing::SharedEntry;

std::span<const uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Offsets:          0      4        9        15      20        27
const std::vector<std::string> shared_text = {"one", "#4ab", "three", "four", "five y", "six"};

struct SharedCase {
  const char* what;
  std::string text;
  SearchStart start;
  SearchDirection direction;
  std::optional<std::pair<unsigned, unsigned>> found;  // chapter, line (from 0)
};

TEST(SharedSearch, FindsWhatEachChapterReadInTurnHolds) {
  const std::vector<SharedEntry> entries = {
      {0, 6},   // 0: the whole text
      {0, 6},   // 1: the same
      {9, 3},   // 2: three, four, five y
      {5, 2},   // 3: from inside a line: "4ab" (its code cut in two), three
      {0, 2},   // 4: one, #4ab
      {20, 1},  // 5: five y
  };
  const BookImage image = book_sharing(shared_text, entries);
  const auto forward = SearchDirection::forward, backward = SearchDirection::backward;
  const SharedCase cases[] = {
      {"a chapter sharing lines already read still has its own before them", "y", {2, 3}, forward,
       std::pair{5u, 0u}},
      {"a start inside another's line reads as its own line", "4a", {0, 0}, forward, std::pair{3u, 0u}},
      {"lines passed over are counted", "six", {2, 0}, forward, std::pair{0u, 5u}},
      {"and from where a later chapter enters them", "six", {3, 1}, forward, std::pair{0u, 5u}},
      {"round from the book's start", "one", {4, 1}, forward, std::pair{0u, 0u}},
      {"back to the last match in a chapter", "y", {2, 0}, backward, std::pair{1u, 4u}},
      {"back round from the end", "e", {0, -1}, backward, std::pair{5u, 0u}},
      {"a miss", "zz", {1, 2}, forward, std::nullopt},
      {"a miss going back", "zz", {3, 0}, backward, std::nullopt},
  };
  for (const SharedCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<Match> m = search_book(image, bytes_of(c.text), c.start, c.direction);
    ASSERT_EQ(m.has_value(), c.found.has_value());
    if (!m) continue;
    EXPECT_EQ(m->chapter, c.found->first);
    EXPECT_EQ(m->line, c.found->second);
  }
}

// A chapter's bytes end where scan_limit does: a line cut there reads short to it, and
// whole to a chapter that starts later, which finds what the first could not.
TEST(SharedSearch, ALineCutShortForOneChapterIsReadWholeForAnother) {
  BookImage image = book_sharing(shared_text, {{0, 6}, {4, 3}});
  image.set_word(Field::scan_limit, 11);  // chapter 1 reads "one", "#4ab" and "th"
  std::optional<Match> m = search_book(image, bytes_of("three"), {0, 0}, SearchDirection::forward);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->chapter, 1u);
  EXPECT_EQ(m->line, 1u);
}

// Counts the times a search asks to stop, and after `esc_after` of them (when not 0)
// types Esc, as a user would while it runs.
class WatchingConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  bool keys_come_while_working() const override { return true; }
  bool key_waiting() override {
    if (ScriptedConsole::key_waiting()) return true;
    ++looks;
    if (esc_after != 0 && looks == esc_after) add_keys({{0x01, 0x1B}});
    return ScriptedConsole::key_waiting();
  }
  unsigned looks = 0;
  unsigned esc_after = 0;
};

constexpr unsigned many_entries = 8000;
constexpr unsigned long_text = 30000;

// 8,000 entries share one 30,000-line text: a miss reads about the 30,000 lines once
// (a look at the keys every 256 of them), not 8,000 times over.
TEST(SharedSearch, AMissReadsEachSharedLineOnce) {
  ReaderOn<WatchingConsole> r(book_sharing(many_entries, long_text), "/,z,z,Enter");
  EXPECT_FALSE(r.run("1"));
  EXPECT_EQ(r.console.bells(), 1u);
  EXPECT_EQ(r.cells(13, 35, 43), "Not found");
  const unsigned most_looks = (long_text + many_entries) / 256 + 10;
  EXPECT_LT(r.console.looks, most_looks);
  EXPECT_GT(r.console.looks, long_text / 256 / 2);  // it did look while it ran
}

// Esc while the search runs stops it: no notice, no beep, the page as it was, and the
// reader goes on.
TEST(SharedSearch, EscWhileItRunsStopsTheSearch) {
  Reader before(book_sharing(many_entries, long_text), "Down*3");
  before.run("1");
  ReaderOn<WatchingConsole> r(book_sharing(many_entries, long_text), "Down*3,/,z,z,Enter");
  r.console.esc_after = 3;
  EXPECT_FALSE(r.run("1"));
  EXPECT_GT(r.console.looks, 3u);  // it went on to wait for the next key
  EXPECT_EQ(r.console.bells(), 0u);
  EXPECT_EQ(r.screen().bytes(), before.screen().bytes());
  EXPECT_EQ(r.word(Field::chapter_top), 3);
}

// A scripted run's keys were typed before it began: an Esc behind the search waits for
// the search to end, and puts its notice away, however long the search reads.
TEST(SharedSearch, AScriptedEscWaitsForTheSearchToEnd) {
  Reader r(book_sharing(many_entries, long_text), "/,z,z,Enter,Esc");
  EXPECT_FALSE(r.run("1"));
  EXPECT_EQ(r.console.bells(), 1u);  // the search ran to its miss
}

// A key other than Esc typed while a search runs waits for the view, in its order.
TEST(SharedSearch, OtherKeysTypedMeanwhileWaitTheirTurn) {
  ReaderOn<WatchingConsole> r(book_sharing(many_entries, long_text), "/,z,z,Enter,Down,Down,Esc");
  EXPECT_TRUE(r.run("1"));  // Down, Down and then Esc, which leaves
  Reader late(book_sharing(many_entries, long_text), "/,z,z,Enter,Down,Down");
  EXPECT_FALSE(late.run("1"));
  EXPECT_EQ(late.word(Field::chapter_top), 2);  // each acted, the first after the notice
}

}  // namespace
}  // namespace quire
