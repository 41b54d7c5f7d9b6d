// The printout dialog: what it shows, what its keys change, and what Enter prints.
#include <gtest/gtest.h>

#include "print/printout_dialog.h"
#include "support/printout.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::book_lines;
using testing::cells_text;
using testing::expected_chapter;
using testing::FakePorts;
using testing::keys;
using testing::make_book;
using testing::PrintLayout;
using testing::Reader;

// Makes keys arrive while the printout runs: `typed` come in once byte `at` is sent.
struct TypingPorts : FakePorts {
  ScriptedConsole& console;
  size_t at;
  std::vector<KeyEvent> typed;
  size_t count = 0;
  TypingPorts(ScriptedConsole& c, size_t byte, std::string_view list)
      : console(c), at(byte), typed(keys(list)) {}
  uint8_t send(unsigned port, uint8_t byte, PortWait& wait) override {
    uint8_t status = FakePorts::send(port, byte, wait);
    // The count starts at 1 and takes in failed tries as well, so `at` is a number of tries, equal
    // to a byte's position only while nothing fails. The keys are queued before the caller gets
    // the status, so it can find them as soon as it looks. Equality makes them arrive once.
    if (++count == at) console.add_keys(typed);
    return status;
  }
};

// The box is 22 cells wide from column 29, so it ends at column 50.
std::string dialog_row(Reader& r, int row) { return cells_text(r.screen(), row, 29, 22); }

TEST(PrintoutDialog, ShowsTheBoxPanelAndValuesInTheirColours) {
  Reader r(make_book(3), "Esc");
  // Five digits are the widest a 16-bit margin can be; they fill columns 44 to 48 and touch the
  // label.
  r.image.set_word(Field::left_margin, 12345);
  printout_dialog(r.ctx);
  EXPECT_EQ(dialog_row(r, 10), "┌───── PRINTOUT ─────┐");
  EXPECT_EQ(dialog_row(r, 11), "│ Chapter       this │");
  EXPECT_EQ(dialog_row(r, 12), "│ Printer port  LPT1 │");
  EXPECT_EQ(dialog_row(r, 13), "│ Form feeds     yes │");
  EXPECT_EQ(dialog_row(r, 14), "│ ± Left margin12345 │");
  EXPECT_EQ(dialog_row(r, 15), "└ Ret=Go - Esc=abort ┘");
  // Colours #2 and #3 made distinct, so each cell shows which one it took.
  const uint8_t c2 = 0x2A, c3 = 0x3B;
  r.image.set_field_bytes(Field::colours, std::vector<uint8_t>{0x1E, 0x17, c2, c3});
  r.console.add_keys(keys("Esc"));
  // The colours are read when the dialog is drawn, so it is opened a second time to show the new
  // ones.
  printout_dialog(r.ctx);
  const ScreenMemory& s = r.screen();
  auto attr = [&](int row, int col) { return s.attr_at(cell_offset(row, col)); };
  EXPECT_EQ(attr(10, 29), c2);
  EXPECT_EQ(attr(10, 30), c2);
  EXPECT_EQ(attr(11, 30), c2);
  EXPECT_EQ(attr(11, 31), c3);  // C
  EXPECT_EQ(attr(11, 32), c2);  // hapter
  EXPECT_EQ(attr(11, 45), c3);  // this
  EXPECT_EQ(attr(13, 46), c3);  // yes
  EXPECT_EQ(attr(14, 31), c3);  // the plus-minus sign
  EXPECT_EQ(attr(14, 33), c2);
  for (int col = 44; col <= 48; ++col) EXPECT_EQ(attr(14, col), c3);
  EXPECT_EQ(attr(15, 30), c3);  // the blank before Ret, in the colour line 5 ended in
  EXPECT_EQ(attr(15, 34), c2);  // =Go -
  EXPECT_EQ(attr(15, 40), c3);  // Esc
  EXPECT_EQ(attr(15, 43), c2);  // =abort
  // The black surround: a row above and below, two cells either side.
  for (auto [row, col] : {std::pair{9, 27}, {9, 52}, {16, 27}, {16, 52}, {12, 27}, {12, 28}})
    EXPECT_EQ(attr(row, col), 0x00) << row << "," << col;
  // Row 17 and columns 26 and 53 are one step outside the surround and keep their attribute, which
  // fixes its lower, left and right edges.
  EXPECT_EQ(attr(17, 27), 0x07);
  EXPECT_EQ(attr(12, 26), 0x07);
  EXPECT_EQ(attr(12, 53), 0x07);
}

TEST(PrintoutDialog, KeysChangeTheOptionsAndBeep) {
  struct Case {
    std::string keys;
    uint8_t print_all, form_feeds;
    uint16_t port, margin;
    size_t bells;
    std::string row11, row12, row13, row14;  // the value cells of each option
  };
  // Each row starts from the defaults shown in the first one. Port choice goes round after four,
  // so p*4 is back at LPT1 with four beeps. The margin starts at 1: three plus keys make 4, and =
  // counts as a plus. Keys with no meaning here neither change a value nor beep.
  const std::vector<Case> cases{
      {"Esc", 0, 1, 0, 1, 0, "this", "LPT1", "yes", "    1"},
      {"c", 1, 1, 0, 1, 1, " all", "LPT1", "yes", "    1"},
      {"c,C", 0, 1, 0, 1, 2, "this", "LPT1", "yes", "    1"},
      {"f", 0, 0, 0, 1, 1, "this", "LPT1", " no", "    1"},
      {"f,f", 0, 1, 0, 1, 2, "this", "LPT1", "yes", "    1"},
      {"p", 0, 1, 1, 1, 1, "this", "LPT2", "yes", "    1"},
      {"p,p", 0, 1, 2, 1, 2, "this", "COM1", "yes", "    1"},
      {"p,p,p", 0, 1, 3, 1, 3, "this", "COM2", "yes", "    1"},
      {"p*4", 0, 1, 0, 1, 4, "this", "LPT1", "yes", "    1"},
      {"KP+,=,+", 0, 1, 0, 4, 3, "this", "LPT1", "yes", "    4"},
      {"-", 0, 1, 0, 0, 1, "this", "LPT1", "yes", "    0"},
      {"-,KP-,_", 0, 1, 0, 0, 3, "this", "LPT1", "yes", "    0"},  // stays at 0, beeps each time
      {"x,Space,Up,F1", 0, 1, 0, 1, 0, "this", "LPT1", "yes", "    1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Reader r(make_book(3), c.keys + ",Esc");
    printout_dialog(r.ctx);
    EXPECT_EQ(r.image.byte(Field::print_all), c.print_all);
    EXPECT_EQ(r.image.byte(Field::form_feeds), c.form_feeds);
    EXPECT_EQ(r.image.word(Field::printer_port), c.port);
    EXPECT_EQ(r.image.word(Field::left_margin), c.margin);
    EXPECT_EQ(r.console.bells(), c.bells);
    EXPECT_EQ(cells_text(r.screen(), 11, 45, 4), c.row11);
    EXPECT_EQ(cells_text(r.screen(), 12, 45, 4), c.row12);
    EXPECT_EQ(cells_text(r.screen(), 13, 46, 3), c.row13);
    EXPECT_EQ(cells_text(r.screen(), 14, 44, 5), c.row14);
    // Esc leaves without a printout, so there is none to end and no port has received a byte.
    EXPECT_EQ(r.ports.printouts_ended, 0u);
    for (unsigned p = 0; p < 4; ++p) EXPECT_TRUE(r.ports.sent[p].empty());
  }
}

TEST(PrintoutDialog, MarginWrapsAndLosesDigitsCleanly) {
  Reader r(make_book(3), "+,Esc");
  // The margin is a 16-bit word, so one more than 65535 is 0.
  r.image.set_word(Field::left_margin, 65535);
  printout_dialog(r.ctx);
  EXPECT_EQ(r.image.word(Field::left_margin), 0);
  EXPECT_EQ(cells_text(r.screen(), 14, 44, 5), "    0");
  // From 100 to 99 the number loses a digit, and the cell of the old 1 must become blank.
  r.image.set_word(Field::left_margin, 100);
  r.console.add_keys(keys("-,Esc"));
  printout_dialog(r.ctx);
  EXPECT_EQ(cells_text(r.screen(), 14, 44, 5), "   99");
}

TEST(PrintoutDialog, OpeningClearsAnAbortAndAsksForAFullRedraw) {
  Reader r(make_book(3), "Esc");
  r.image.set_byte(Field::print_aborted, 1);
  // Set to 0 first, so the 5 checked below has to come from the dialog.
  r.image.set_byte(Field::redraw_level, 0);
  printout_dialog(r.ctx);
  // A flag left over from an earlier abort would keep the next printout from sending anything.
  EXPECT_EQ(r.image.byte(Field::print_aborted), 0);
  EXPECT_EQ(r.image.byte(Field::redraw_level), 5);
}

TEST(PrintoutDialog, ChangesLastIntoTheNextDialog) {
  // Selects all chapters, port 2 (COM1), no form feeds and a margin of 1 + 2 = 3. The second
  // dialog gets only Enter, so its printout shows whether these were kept.
  Reader r(make_book(3), "c,p,p,f,+,+,Esc");
  printout_dialog(r.ctx);
  r.console.add_keys(keys("Enter"));
  printout_dialog(r.ctx);
  PrintLayout layout{" Test Book ", 3, false};
  std::string all;
  for (unsigned c = 1; c <= 3; ++c) all += expected_chapter(layout, c, book_lines(c, 30));
  EXPECT_EQ(r.ports.text(2), all);
  // Three chapters are one printout, so the port is told of the end once and not after each
  // chapter.
  EXPECT_EQ(r.ports.printouts_ended, 1u);
}

TEST(PrintoutDialog, EnterPrintsTheSelectedChapter) {
  Reader r(make_book(5, 4), "Enter");
  // The two fields together pick the chapter, here 1 and 3 for chapter 4, so a dialog that used
  // only one of them would print other text.
  r.image.set_word(Field::index_top, 1);
  r.image.set_word(Field::selection_row, 3);
  printout_dialog(r.ctx);
  EXPECT_EQ(r.ports.text(0), expected_chapter({}, 4, book_lines(4, 4)));
  EXPECT_EQ(r.ports.printouts_ended, 1u);
  EXPECT_EQ(r.image.byte(Field::redraw_level), 5);
}

TEST(PrintoutDialog, EscDuringChapterTwoOfAllStopsThere) {
  Reader r(make_book(3, 5), "c,Enter");
  std::string first = expected_chapter({}, 1, book_lines(1, 5));
  std::string second = expected_chapter({}, 2, book_lines(2, 5));
  // Esc arrives with the 40th byte of chapter 2. That byte has gone through already, so it is the
  // last one in the expected text.
  TypingPorts ports(r.console, first.size() + 40, "Esc,x,y");
  Context ctx{r.image, r.console, ports, r.save_area};
  printout_dialog(ctx);
  EXPECT_EQ(ports.text(0), first + second.substr(0, 40));
  EXPECT_EQ(r.image.byte(Field::print_aborted), 1);
  EXPECT_EQ(r.console.keys_left(), 0u);  // the bytes after the Esc dropped x and y
  EXPECT_EQ(ports.printouts_ended, 1u);
}

TEST(PrintoutDialog, KeysTypedBehindAnEscAtTheLastByteWaitForTheView) {
  Reader r(make_book(3, 5), "Enter");
  std::string chapter = expected_chapter({}, 1, book_lines(1, 5));
  // Esc comes with the very last byte. No byte follows that could drop the keys behind it, so Down
  // and Enter stay queued in their order.
  TypingPorts ports(r.console, chapter.size(), "Esc,Down,Enter");
  Context ctx{r.image, r.console, ports, r.save_area};
  printout_dialog(ctx);
  EXPECT_EQ(ports.text(0), chapter);
  EXPECT_EQ(r.console.keys_left(), 2u);
  EXPECT_EQ(r.console.read_key(), keys("Down")[0]);
}

TEST(PrintoutDialog, AbortAtPrintErrorStopsAllAfterThatChapter) {
  Reader r(make_book(3, 2), "c,Enter");
  // An `a` queued before the third byte would be dropped as a key typed while printing, so it has
  // to come with the last failed try, just before the prompt reads it.
  TypingPorts ports(r.console, 5, "a");  // typed at the third failed try
  // 0x10 has no failure bit, so the first two tries send the margin blank and the first = of the
  // rule. The other three all fail the third byte, which makes five tries.
  ports.statuses = {0x10, 0x10, 0x08, 0x01, 0x09};
  Context ctx{r.image, r.console, ports, r.save_area};
  printout_dialog(ctx);
  EXPECT_EQ(ports.text(0), " =");
  // The statuses are used up by now, so a further try would have gone through and raised this
  // count.
  EXPECT_EQ(ports.count, 5u);  // nothing more was tried for the rest of the printout
  EXPECT_EQ(r.console.bells(), 2u);  // C, then PRINT ERROR
  EXPECT_EQ(ports.printouts_ended, 1u);
  // An aborted printout draws nothing more, so the error box is still there when the dialog
  // returns.
  EXPECT_EQ(cells_text(r.screen(), 13, 32, 15), "║ PRINT ERROR ║");
}

}  // namespace
}  // namespace quire
