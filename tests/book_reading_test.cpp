// A document's book read while the reader shows it: volumes come one by one behind the
// first, the index grows with them, and the keys that need more of the book wait for it,
// saying how far the reading has come, with Esc to stop waiting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/documents/document_book.h"
#include "image/selection.h"
#include "quire/volume_builder.h"
#include "quire/volume_shelf.h"
#include "reader/reader.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::cells_text;
using testing::FakePorts;

// Sections of about 2 KB under ## headings: about 30 to a volume, some 8 volumes.
std::string long_markdown() {
  std::string md = "# Reading\n\n";
  for (int s = 1; s <= 240; ++s) {
    md += "## Section " + std::to_string(s) + "\n\n";
    for (int p = 0; p < 6; ++p)
      md += "Paragraph " + std::to_string(p) + " of section " + std::to_string(s) +
            " says what the section is about, at some length, in words enough to wrap a line or more here.\n\n";
  }
  return md + "## Last words\n\nThe zebrafinch sings here alone.\n";
}

DocumentBook planned(bool one_by_one) {
  DocumentPlan plan;
  plan.one_by_one = one_by_one;
  return document_book(long_markdown(), {}, "reading.md", "reading.md", plan);
}

// Screens taken while the reader waits, each before the next volume comes.
struct Waits {
  std::vector<std::string> top_rows;     // row 0
  std::vector<int> listed;               // index rows that show a subject
};

// A console whose every wait for news is a volume laid out: the reading as a thread
// would do it, one volume per wait, so that the test sees each step.
class ReadingConsole : public ScriptedConsole {
 public:
  ReadingConsole(std::string_view keys, VolumeBuilder& builder, Waits& waits)
      : ScriptedConsole(testing::keys(keys)), builder_(builder), waits_(waits) {}
  void wait_for_news() override {
    waits_.top_rows.push_back(cells_text(screen(), 0, 0, screen_columns));
    int listed = 0;
    for (int r = 2; r < 24; ++r) listed += cells_text(screen(), r, 0, screen_columns).find("Section") != std::string::npos;
    waits_.listed.push_back(listed);
    builder_.wait_for(builder_.built() + 1);
  }

 private:
  VolumeBuilder& builder_;
  Waits& waits_;
};

struct ReadingRun {
  explicit ReadingRun(std::string_view keys)
      : builder(planned(true).unbuilt), console(keys, builder, waits) {
    builder.wait_for(1);
  }
  // Runs the reader from `tail`, the first volume alone laid out at its start.
  void run(std::string_view tail) {
    VolumeShelf shelf(builder.volumes(), 0, &builder);
    Context ctx{shelf.shown(), console, ports, save_area};
    ctx.shelf = shelf.for_reader();
    run_reader(ctx, tail, nullptr);
    selected = selected_chapter(ctx.image);
    volume = shelf.shown_volume();
    chapter_top = ctx.image.word(Field::chapter_top);
  }
  std::string row(int r) const { return cells_text(console.screen(), r, 0, screen_columns); }

  Waits waits;
  VolumeBuilder builder;
  ReadingConsole console;
  FakePorts ports;
  SaveArea save_area;
  unsigned selected = 0, volume = 0, chapter_top = 0;
};

unsigned first_volume_chapters() { return BookImage(planned(false).volumes.front()).word(Field::chapter_count); }

TEST(BookReading, TheIndexGrowsAsVolumesCome) {
  // The first volume's last chapter heads the page: the rows below fill as the next
  // volume comes, while no key is typed.
  const unsigned last_of_first = first_volume_chapters();
  ReadingRun r("");
  r.run(std::to_string(last_of_first));
  ASSERT_GE(r.waits.listed.size(), 2u);
  EXPECT_EQ(r.waits.listed.front(), 1);
  EXPECT_EQ(r.waits.listed.back(), 22);
  for (size_t k = 1; k < r.waits.listed.size(); ++k) EXPECT_GE(r.waits.listed[k], r.waits.listed[k - 1]);
  EXPECT_TRUE(r.builder.done());
}

TEST(BookReading, EndWaitsForTheWholeBookSayingHowFarItCame) {
  ReadingRun r("End");
  r.run("1");
  const size_t volumes = r.builder.volumes().size();
  ASSERT_GE(volumes, 3u);
  // Every wait but the first ones (the index idling before End) says how far it came.
  std::vector<std::string> said;
  for (const std::string& top : r.waits.top_rows)
    if (top.find(" reading... ") != std::string::npos) said.push_back(top);
  ASSERT_FALSE(said.empty());
  EXPECT_NE(said.front().find(" reading... " + std::to_string(100 / volumes) + " % "), std::string::npos)
      << said.front();
  // End then selects the book's last chapter, in its last volume; the line is gone.
  EXPECT_EQ(r.volume, volumes - 1);
  EXPECT_NE(r.row(0).find("(" + std::to_string(volumes) + "/" + std::to_string(volumes) + ")"), std::string::npos)
      << r.row(0);
  EXPECT_EQ(r.row(0).find("reading"), std::string::npos) << r.row(0);
  EXPECT_NE(r.row(23).find("Last words"), std::string::npos) << r.row(23);
}

TEST(BookReading, EscStopsTheWaitAndLeavesThePageAsItWas) {
  struct Case {
    const char* what;
    const char* keys;
  } cases[] = {
      {"End in the index", "Down*3,End,Esc"},
      {"Find, in a chapter", "Enter,Down*3,/,z,e,b,r,a,Enter,Esc"},
      {"the Chapter box past the chapters read", "Down*3,2,3,0,Enter,Esc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadingRun stopped(c.keys);
    stopped.run("2");
    // The same keys without the one that waits, on the whole book: the same page.
    std::string before = c.keys;
    before = before.substr(0, before.find(',', before.find("Down*3")));  // up to the key that waits
    ReadingRun same(before);
    same.builder.wait_for(~0u);
    same.run("2");
    EXPECT_EQ(stopped.selected, same.selected);
    EXPECT_EQ(stopped.chapter_top, same.chapter_top);
    EXPECT_EQ(stopped.console.screen().bytes(), same.console.screen().bytes()) << stopped.row(0);
  }
}

TEST(BookReading, KeysTypedDuringTheWaitKeepTheirTurn) {
  // End waits; Up and Enter, typed meanwhile, then move the bar from the last chapter
  // and open the one above it.
  ReadingRun r("End,Up,Enter");
  r.run("1");
  EXPECT_NE(r.row(0).find("Chapter 240 "), std::string::npos) << r.row(0);
  EXPECT_NE(r.row(2).find("Section 240"), std::string::npos) << r.row(2);
  EXPECT_EQ(r.volume, r.builder.volumes().size() - 1);
  EXPECT_FALSE(r.waits.top_rows.empty());
}

TEST(BookReading, MovesDownPastTheChaptersReadWaitForThem) {
  // From the first volume's last chapter, the moves that reach into the next volume: each
  // waits for it and lands where it would on the whole book.
  const std::string last_of_first = std::to_string(first_volume_chapters());
  for (const char* keys : {"Down", "PgDn", "Enter,Right", "Down,Down,Enter,Right,Right"}) {
    SCOPED_TRACE(keys);
    ReadingRun coming(keys);
    coming.run(last_of_first);
    ReadingRun whole(keys);
    whole.builder.wait_for(~0u);
    whole.run(last_of_first);
    EXPECT_EQ(coming.volume, 1u);  // the next volume
    EXPECT_EQ(coming.selected, whole.selected);
    EXPECT_EQ(coming.volume, whole.volume);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(coming.row(r), whole.row(r)) << r;
  }
}

TEST(BookReading, VolumesLaidOutOneByOneAreThoseOfTheWholeRoad) {
  DocumentBook whole = planned(false);
  VolumeBuilder builder(planned(true).unbuilt);
  builder.start({});
  builder.wait_for(~0u);
  ASSERT_TRUE(builder.done());
  ASSERT_EQ(builder.built(), whole.volumes.size());
  for (size_t k = 0; k < whole.volumes.size(); ++k) {
    const std::span<const uint8_t> made = builder.volumes()[k].bytes();
    EXPECT_TRUE(std::equal(made.begin(), made.end(), whole.volumes[k].begin(), whole.volumes[k].end())) << k;
  }
}

}  // namespace
}  // namespace quire
