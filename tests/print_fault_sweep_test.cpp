// A printer that fails at every point of a printout: nothing is lost, nothing doubled,
// and after an abort nothing more is sent.
#include <gtest/gtest.h>

#include "host/port_targets.h"
#include "print/printer_output.h"
#include "reader/reader.h"
#include "support/printout.h"
#include "support/run_program.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::book_lines;
using testing::expected_chapter;
using testing::FakePorts;
using testing::keys;
using testing::make_book;
using testing::PrintLayout;
using testing::Reader;

// Fails every try of byte number `at` (from 0) until `failures` tries have failed.
struct FailingPorts : FakePorts {
  size_t at = 0;
  unsigned failures = 0;
  size_t taken = 0;  // bytes that went through
  uint8_t send(unsigned port, uint8_t byte, PortWait& wait) override {
    if (taken == at && failures > 0) {
      --failures;
      return port < 2 ? port_status::lpt_io_error : port_status::com_failed;
    }
    ++taken;
    return FakePorts::send(port, byte, wait);
  }
};

// One chapter of two lines with the margin and form feed, so the sweep passes over
// margins, rules, the heading, text, every CR and LF, and the form feed.
std::string whole_printout() { return expected_chapter(PrintLayout{}, 1, book_lines(1, 2)); }

unsigned print_with(FailingPorts& ports, unsigned port, std::string_view key_list, Reader& r) {
  r.image.set_word(Field::printer_port, static_cast<uint16_t>(port));
  testing::PacedConsole console(keys(key_list));
  Context ctx{r.image, console, ports, r.save_area};
  print_chapter(ctx, 0);
  EXPECT_EQ(console.keys_left(), 0u) << "every answer was read";
  return static_cast<unsigned>(console.bells());
}

TEST(PrintFaultSweep, RetriedByteAppearsExactlyOnceWhereverItFails) {
  const std::string expected = whole_printout();
  for (unsigned port : {0u, 2u}) {
    // LPT asks after three failed tries, COM after one: fail once more than that, so the
    // user is asked twice and retries with R, then with any other key.
    unsigned tries_before_prompt = port < 2 ? 3 : 1;
    for (size_t at = 0; at < expected.size(); ++at) {
      Reader r(make_book(1, 2));
      FailingPorts ports;
      ports.at = at;
      ports.failures = 2 * tries_before_prompt;
      unsigned bells = print_with(ports, port, "r,Space", r);
      ASSERT_EQ(ports.text(port), expected) << "port " << port << ", failing byte " << at;
      ASSERT_EQ(bells, 2u) << "port " << port << ", failing byte " << at;
      ASSERT_EQ(r.image.byte(Field::print_aborted), 0);
    }
  }
}

TEST(PrintFaultSweep, AbortSendsNothingMoreWhereverItFails) {
  const std::string expected = whole_printout();
  for (const char* abort_key : {"a", "Esc"}) {
    for (size_t at = 0; at < expected.size(); ++at) {
      Reader r(make_book(1, 2));
      FailingPorts ports;
      ports.at = at;
      ports.failures = 3;
      print_with(ports, 0, abort_key, r);
      ASSERT_EQ(ports.text(0), expected.substr(0, at)) << abort_key << ", failing byte " << at;
      ASSERT_EQ(r.image.byte(Field::print_aborted), 1);
      // A printer that would take everything now gets nothing more.
      print_chapter(r.ctx, 0);
      ASSERT_TRUE(r.ports.sent[0].empty());
    }
  }
}

TEST(PrintFaultSweep, PrinterThatRecoversWithinItsTriesNeedsNoPrompt) {
  const std::string expected = whole_printout();
  for (size_t at = 0; at < expected.size(); at += 7) {
    Reader r(make_book(1, 2));
    FailingPorts ports;
    ports.at = at;
    ports.failures = 2;  // the third try goes through
    ASSERT_EQ(print_with(ports, 0, "", r), 0u);
    ASSERT_EQ(ports.text(0), expected) << "failing byte " << at;
  }
}

// Real targets under the whole reader: a command that stops reading partway through a
// printout. The bytes it took are the printout's first bytes, PRINT ERROR comes up, A
// aborts, nothing more is sent, and the reader goes on in the chapter view.
TEST(PrintFaultSweep, CommandThatExitsMidPrintout) {
  std::string file = testing::temp_path("head.prn");
  std::remove(file.c_str());
  // A printout larger than a pipe holds (64 KiB), so the printer output is still writing
  // when the command has gone: 900 lines behind a margin of 70.
  BookImage image = make_book(1, [](unsigned) { return 900u; }, [](ProgramImage& head) {
    head.set_word(Field::left_margin, 70);
  });
  TargetPorts ports({"|head -c 100 > '" + file + "'", "", "", ""}, 2.0);
  testing::PacedConsole console(keys("p,Enter,a,Down"));
  SaveArea save_area;
  Context ctx{image, console, ports, save_area};
  run_reader(ctx, "");
  EXPECT_TRUE(console.closed());  // the keys run out in the view
  PrintLayout layout;
  layout.margin = 70;
  std::string whole = expected_chapter(layout, 1, book_lines(1, 900));
  ASSERT_GT(whole.size(), 65536u + 100u);
  EXPECT_EQ(testing::read_file(file), whole.substr(0, 100));
  EXPECT_EQ(console.bells(), 1u);  // one PRINT ERROR
  EXPECT_EQ(image.byte(Field::print_aborted), 1);
  EXPECT_EQ(image.word(Field::chapter_top), 1);  // Down after the dialog moved the text
}

}  // namespace
}  // namespace quire
