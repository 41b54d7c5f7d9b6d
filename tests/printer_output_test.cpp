// The printer output: the layout of a printed chapter, and each byte's way through
// retries, the PRINT ERROR prompt and the stop key.
#include <gtest/gtest.h>

#include "print/printer_output.h"
#include "support/printout.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::book_lines;
using testing::bytes_of;
using testing::cells_text;
using testing::expected_chapter;
using testing::FakePorts;
using testing::keys;
using testing::make_book;
using testing::PrintLayout;
using testing::Reader;

// Counts every try, successful or not.
struct CountingPorts : FakePorts {
  unsigned tries = 0;
  uint8_t send(unsigned port, uint8_t byte, PortWait& wait) override {
    ++tries;
    return FakePorts::send(port, byte, wait);
  }
};

// Both chapters go to the same port, so the expected text is the two printouts end to end. This
// also shows that the second printout begins cleanly after the first, with or without a form feed
// between them.
TEST(PrintChapter, LaysOutMarginsRulesHeadingAndFormFeed) {
  for (unsigned margin : {0u, 3u}) {
    for (bool form_feed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "margin " << margin << ", form feed " << form_feed);
      // A fresh reader for each combination, since a port's text keeps growing from one printout
      // to the next.
      Reader r(make_book(2, 3));
      r.image.set_word(Field::left_margin, static_cast<uint16_t>(margin));
      r.image.set_byte(Field::form_feeds, form_feed ? 1 : 0);
      print_chapter(r.ctx, 0);
      print_chapter(r.ctx, 1);
      PrintLayout layout{" Test Book ", margin, form_feed};
      EXPECT_EQ(r.ports.text(0),
                expected_chapter(layout, 1, book_lines(1, 3)) + expected_chapter(layout, 2, book_lines(2, 3)));
    }
  }
}

TEST(PrintChapter, HeadingCarriesTheTitleWithoutCodesAndTheFullNumber) {
  // Three codes sit in the title: #4, #B and #1 each vanish as a pair, which leaves "The Guide".
  Reader r(make_book(12, [](unsigned) { return 1u; }, [](ProgramImage& head) {
    set_title(head, bytes_of("#4The#B Guide#1"));
    head.set_byte(Field::display_flags, 0x03);  // the screen hides numbers; print does not
  }));
  r.image.set_byte(Field::form_feeds, 0);
  // print_chapter counts chapters from 0 while the heading counts from 1, so index 11 prints as
  // Chapter 12.
  print_chapter(r.ctx, 11);
  EXPECT_EQ(r.ports.text(0), expected_chapter({"The Guide", 1, false}, 12, {"c12 l1"}));
}

// Where the number gains a digit, and the zeros inside it.
TEST(PrintChapter, HeadingNumberHasEveryDigit) {
  Reader r(make_book(1000, 1));
  for (unsigned number : {9u, 10u, 99u, 100u, 101u, 102u, 103u, 104u, 105u, 106u, 107u, 108u, 109u, 110u, 1000u}) {
    // Empties the port so that the searches below find this printout's heading and not an earlier
    // one's.
    r.ports.sent[0].clear();
    print_chapter(r.ctx, number - 1);
    const std::string printout = r.ports.text(0);
    // The heading is the second line, so it starts just past the CR LF that ends the rule above
    // it.
    const size_t heading = printout.find("\r\n") + 2;
    EXPECT_EQ(printout.substr(heading, printout.find("\r\n", heading) - heading),
              "  Test Book    Chapter " + std::to_string(number));
  }
}

TEST(PrintChapter, UsesItsOwnTextWidthForTheRule) {
  Reader r(make_book(1, 1));
  // Five columns is narrower than the heading, so a rule sized from the heading would not match.
  r.image.set_word(Field::text_width, 5);
  r.image.set_byte(Field::form_feeds, 0);
  print_chapter(r.ctx, 0);
  EXPECT_EQ(r.ports.text(0), expected_chapter({" Test Book ", 1, false, 5}, 1, {"c1 l1"}));
}

TEST(PrintChapter, LeavesTheChapterViewAsItWas) {
  Reader r(make_book(3, 4));
  // None of these values fits the chapter being printed, which has 4 lines and not 7, so a
  // printout that stored its own position here would be noticed.
  r.image.set_word(Field::chapter_text, 0x1234);
  r.image.set_word(Field::chapter_lines, 7);
  r.image.set_word(Field::chapter_top, 2);
  print_chapter(r.ctx, 2);
  EXPECT_EQ(r.image.word(Field::chapter_text), 0x1234);
  EXPECT_EQ(r.image.word(Field::chapter_lines), 7);
  EXPECT_EQ(r.image.word(Field::chapter_top), 2);
}

// ctx takes its image, console and save area from r but its ports from the fixture, so sent bytes
// are found in ports and not in r.ports. ctx is declared last because it is built from the other
// two.
struct PrintCharTest : ::testing::Test {
  Reader r{make_book(1, 1)};
  CountingPorts ports;
  Context ctx{r.image, r.console, ports, r.save_area};

  void use_port(unsigned port) { r.image.set_word(Field::printer_port, static_cast<uint16_t>(port)); }
  // Fifteen cells from column 32 cover columns 32 to 46, the full width of the box.
  std::string box_row(int row) { return cells_text(r.screen(), row, 32, 15); }
};

TEST_F(PrintCharTest, DrawsThePrintingBoxInColourFour) {
  print_char(ctx, 'x');
  EXPECT_EQ(box_row(11), std::string(15, ' '));
  EXPECT_EQ(box_row(12), "╔═════════════╗");
  EXPECT_EQ(box_row(13), "║  PRINTING   ║");
  EXPECT_EQ(box_row(14), "╚ Esc to stop ╝");
  EXPECT_EQ(r.screen().attr_at(cell_offset(12, 32)), r.image.colour(4));
  EXPECT_EQ(r.screen().attr_at(cell_offset(14, 46)), r.image.colour(4));
  // Columns 31 and 47 lie just outside the box and must stay untouched.
  EXPECT_EQ(r.screen().char_at(cell_offset(13, 31)), ' ');
  EXPECT_EQ(r.screen().char_at(cell_offset(13, 47)), ' ');
  EXPECT_EQ(ports.text(0), "x");
}

TEST_F(PrintCharTest, PrinterIsTriedThreeTimesAndOnlyFailureBitsCount) {
  // Busy, acknowledge, out of paper and the unused bits do not stop a byte.
  ports.statuses = {0x01, 0x08, 0xF6};
  // Statuses 0x01 and 0x08 each fail a try; 0xF6 has every bit set but those two, so the third try
  // counts as sent.
  print_char(ctx, 'a');
  EXPECT_EQ(ports.tries, 3u);
  EXPECT_EQ(ports.text(0), "a");
  EXPECT_EQ(r.console.bells(), 0u);
  // The count starts at 3 and each failed try takes one: 3 - 2 = 1. The try that succeeds takes
  // nothing.
  EXPECT_EQ(r.image.byte(Field::retries_left), 1);
}

TEST_F(PrintCharTest, SerialPortIsTriedOnceAndOnlyBitSevenCounts) {
  use_port(3);
  ports.statuses = {0x7F};
  print_char(ctx, 'a');
  EXPECT_EQ(ports.text(3), "a");
  // Queued only now, because the key check that follows the first byte would have dropped it. For
  // the second byte the send fails before that check, so the key is still there to answer the
  // prompt.
  r.console.add_keys(keys("a"));
  ports.statuses = {0x80};
  print_char(ctx, 'b');
  EXPECT_EQ(ports.tries, 2u);
  EXPECT_EQ(r.console.bells(), 1u);
  EXPECT_EQ(r.image.byte(Field::print_aborted), 1);
}

TEST_F(PrintCharTest, PrintErrorRetriesOnAnyKeyButEscAndA) {
  struct Case {
    unsigned port;
    std::string answer;
    bool aborts;
  };
  for (const Case& c : std::vector<Case>{{0, "r", false}, {1, "Space", false}, {2, "R", false},
                                         {0, "a", true}, {2, "Esc", true}, {1, "A", true}}) {
    SCOPED_TRACE(c.answer);
    // Each case needs its own reader, as an abort stays set in the image and would stop the cases
    // after it.
    Reader fresh(make_book(1, 1), c.answer);
    CountingPorts p;
    Context x{fresh.image, fresh.console, p, fresh.save_area};
    fresh.image.set_word(Field::printer_port, static_cast<uint16_t>(c.port));
    // Just enough failures for one prompt: three on LPT, one on COM. A retry after it finds the
    // list used up and goes through, which makes 3 + 1 = 4 tries or 1 + 1 = 2.
    p.statuses.assign(c.port < 2 ? 3 : 1, c.port < 2 ? 0x09 : 0x80);
    print_char(x, 'z');
    EXPECT_EQ(fresh.console.bells(), 1u);
    EXPECT_EQ(fresh.console.keys_left(), 0u);
    EXPECT_EQ(fresh.image.byte(Field::print_aborted), c.aborts ? 1 : 0);
    EXPECT_EQ(p.text(c.port), c.aborts ? "" : "z");
    EXPECT_EQ(p.tries, c.port < 2 ? (c.aborts ? 3u : 4u) : (c.aborts ? 1u : 2u));
    // A retried byte redraws the PRINTING box over the error; an abort leaves the error.
    EXPECT_EQ(cells_text(fresh.screen(), 13, 32, 15), c.aborts ? "║ PRINT ERROR ║" : "║  PRINTING   ║");
    EXPECT_EQ(fresh.screen().attr_at(cell_offset(13, 33)), c.aborts ? 0x4F : fresh.image.colour(4));
  }
}

TEST_F(PrintCharTest, AfterAnAbortNothingIsSentOrDrawnButKeysAreStillDropped) {
  r.image.set_byte(Field::print_aborted, 1);
  // Set to 0 so that the 3 expected at the end proves the count is refilled even when nothing is
  // sent.
  r.image.set_byte(Field::retries_left, 0);
  r.console.add_keys(keys("x,y"));
  ScreenMemory::Bytes before = r.screen().bytes();
  print_char(ctx, 'q');
  EXPECT_EQ(ports.tries, 0u);
  EXPECT_EQ(r.screen().bytes(), before);
  EXPECT_EQ(r.console.keys_left(), 0u);
  EXPECT_EQ(r.image.byte(Field::retries_left), 3);
}

TEST_F(PrintCharTest, EscStopsAndLeavesTheKeysBehindItWaiting) {
  r.console.add_keys(keys("x,Esc,y,z"));
  // The byte goes out first and the keys are looked at afterwards: x is dropped, Esc sets the
  // abort and ends the reading, so y and z remain. The next call sends nothing but drops those
  // two.
  print_char(ctx, '1');
  EXPECT_EQ(r.image.byte(Field::print_aborted), 1);
  EXPECT_EQ(r.console.keys_left(), 2u);
  print_char(ctx, '2');
  EXPECT_EQ(r.console.keys_left(), 0u);
  EXPECT_EQ(ports.text(0), "1");
}

TEST_F(PrintCharTest, OtherKeysWhilePrintingAreLost) {
  // Enter and p have meanings elsewhere in the reader; here they must neither stop the printout
  // nor remain queued to act once it is over.
  r.console.add_keys(keys("x,Enter,p"));
  print_char(ctx, '1');
  print_char(ctx, '2');
  EXPECT_EQ(r.image.byte(Field::print_aborted), 0);
  EXPECT_EQ(r.console.keys_left(), 0u);
  EXPECT_EQ(ports.text(0), "12");
}

}  // namespace
}  // namespace quire
