// A console that closes (the keys run out, a signal, a lost terminal) ends the run from
// whatever wait it is in: every wait returns at once, nothing more is drawn, and the
// exit steps are left to the caller.
#include <gtest/gtest.h>

#include "reader/reader.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::make_book;
using testing::Reader;

constexpr uint16_t hidden_cursor = 0x2000;

BookImage asking_book() {
  return make_book(5, [](unsigned) { return 30u; }, [](ProgramImage& head) { head.set_byte(Field::confirm_quit, 1); });
}

std::string whole_screen(const Reader& r) {
  std::string out;
  for (int row = 0; row < screen_rows; ++row) out += r.row_text(row) + "\n";
  return out;
}

TEST(ConsoleClosed, EveryWaitLeavesItsScreenAsItWas) {
  struct Case {
    const char* keys;
    const char* shown;   // what the last wait showed
    bool printer_fails;  // every byte reports an I/O error
  };
  const Case cases[] = {
      {"Down", "c1 l1", false},
      {"Esc", "Quit (Y/N)?", false},
      {"/,l,1", " Find: l1", false},
      {"/,q,q,Enter", "Not found", false},
      {"3", " Chapter: 3", false},
      {"Enter,P", "PRINTOUT", false},
      {"P,Enter", "PRINT ERROR", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Reader r(asking_book(), c.keys);
    if (c.printer_fails) r.ports.statuses.assign(3, port_status::lpt_io_error);
    EXPECT_FALSE(r.run());
    ASSERT_TRUE(r.console.why_closed());
    EXPECT_EQ(r.console.why_closed()->reason, ConsoleClosed::Reason::keys_exhausted);
    EXPECT_NE(whole_screen(r).find(c.shown), std::string::npos) << whole_screen(r);
    // The exit steps were not taken: the reader's cursor is still the hidden one.
    EXPECT_EQ(r.console.cursor_shape(), hidden_cursor);
    EXPECT_FALSE(r.console.key_waiting());
  }
}

TEST(ConsoleClosed, TheCallersExitGivesTheUsersScreenBack) {
  Reader r(asking_book(), "/,l");
  EXPECT_FALSE(r.run());
  exit_program(r.ctx);
  for (int row = 0; row < screen_rows; ++row) EXPECT_EQ(r.row_text(row), std::string(80, ' ')) << "row " << row;
  EXPECT_EQ(r.console.cursor_shape(), 0x0607);
  EXPECT_EQ(r.console.cursor_pos(), 0);
}

}  // namespace
}  // namespace quire
