// A long run: a million random keys over both views, the quit prompt, the printout
// dialog, finding and going to a chapter, with the reader's invariants checked after
// every key and the heap watched.
#include <gtest/gtest.h>

#include <malloc.h>

#include <random>

#include "books/builtin_book.h"
#include "host/book_loader.h"
#include "quire/volume_shelf.h"
#include "reader/reader.h"
#include "support/random_keys.h"
#include "support/reader_invariants.h"
#include "support/test_book.h"
#include "views/book_search.h"

namespace quire {
namespace {

constexpr KeyEvent decline{0x31, 'n'};

// Types random keys and checks the reader between them. After every Esc it answers the
// quit prompt with N, so the run goes on to its end.
class RandomConsole : public ScriptedConsole {
 public:
  RandomConsole(ProgramImage& image, unsigned long presses)
      : ScriptedConsole(KeyScript{}), image_(image), presses_(presses) {}

  void watch(const Context& ctx) { ctx_ = &ctx; }

  // Keys come while the reader idles; now and then one is typed ahead, as during a
  // printout.
  bool key_waiting() override {
    if (closed()) return false;
    if (given_ < presses_ && !pending_ && typed_ahead_(rng_) == 0) pending_ = true;
    return pending_;
  }
  KeyEvent read_key() override {
    if (given_ == presses_) return finish();
    if (given_ > 0) check_invariants();
    if (given_ == 1000) heap_at_start_ = mallinfo2().uordblks;
    ++given_;
    pending_ = false;
    if (last_was_esc_) {
      last_was_esc_ = false;
      return decline;
    }
    KeyEvent key = testing::random_key(rng_);
    last_was_esc_ = key.scan == 0x01;
    return key;
  }
  void idle() override {
    if (given_ == presses_) {
      finish();
      return;
    }
    pending_ = true;
  }

  size_t heap_at_start() const { return heap_at_start_; }
  size_t heap_at_end() const { return heap_at_end_; }
  unsigned long failures = 0;
  unsigned long matches_shown = 0;
  unsigned volumes_shown = 0;  // one bit a volume of a book of several

 private:
  KeyEvent finish() {
    if (!closed()) heap_at_end_ = mallinfo2().uordblks;
    close({ConsoleClosed::Reason::keys_exhausted});
    return {};
  }

  void check_invariants() {
    std::string fault = testing::reader_fault(*ctx_);
    if (fault.empty() && !frame_intact()) fault = "the frame is broken";
    if (fault.empty() && !match_on_screen()) fault = "the match painted is not the text searched for";
    if (!fault.empty() && failures++ == 0)
      ADD_FAILURE() << "after key " << given_ << ": " << fault << "; row "
                    << image_.word(Field::selection_row) << " top " << image_.word(Field::index_top)
                    << " chapter_top " << image_.word(Field::chapter_top);
    if (ctx_->find.mark_match) ++matches_shown;
    if (ctx_->shelf) volumes_shown |= 1u << ctx_->shelf->shown_volume();
  }

  // In these books every stored line fills one row: a match shown stands on its line's
  // row, its cells in the bar's colour reading the text searched for.
  bool match_on_screen() const {
    if (!ctx_->find.mark_match) return true;
    const Match& match = *ctx_->find.match;
    const std::span<const uint8_t> text = ctx_->find.last_search.view();
    const int row = 2 + static_cast<int>(match.line - match.top);
    for (unsigned k = 0; k < text.size(); ++k) {
      ScreenOffset at = cell_offset(row, 1 + static_cast<int>(match.first_cell + k));
      if (screen().attr_at(at) != image_.colour(4)) return false;
      if (fold_case(screen().char_at(at), book_code_page(image_)) != fold_case(text[k], book_code_page(image_))) return false;
    }
    return true;
  }

  // Corners, top and bottom fill next to them, and both sides: no dialog ever covers
  // these, so they hold the frame whatever the reader shows.
  bool frame_intact() const {
    const ScreenMemory& s = screen();
    auto ch = [&](int r, int c) { return s.char_at(cell_offset(r, c)); };
    if (ch(0, 0) != 0xDA || ch(0, 79) != 0xBF || ch(24, 0) != 0xC0 || ch(24, 79) != 0xD9) return false;
    if (ch(0, 1) != 0xC4 || ch(24, 1) != 0xC4 || ch(24, 78) != 0xC4) return false;
    for (int r = 1; r < 24; ++r)
      for (int c : {0, 79})
        if (ch(r, c) != 0xB3 && ch(r, c) != 0x1E && ch(r, c) != 0x1F) return false;
    return true;
  }

  ProgramImage& image_;
  const Context* ctx_ = nullptr;
  unsigned long presses_;
  unsigned long given_ = 0;
  bool last_was_esc_ = false;
  bool pending_ = false;
  size_t heap_at_start_ = 0;
  size_t heap_at_end_ = 0;
  std::mt19937 rng_{20261220};
  std::uniform_int_distribution<int> typed_ahead_{0, 499};
};

// A printer that takes every byte and keeps none, so the run's heap stays still; one
// byte in 997 fails, to bring up PRINT ERROR now and then.
class SinkPorts : public PrinterPorts {
 public:
  uint8_t send(unsigned port, uint8_t, PortWait&) override {
    bool fail = ++sent_ % 997 == 0;
    if (port < 2) return fail ? port_status::lpt_io_error : port_status::lpt_selected;
    return fail ? port_status::com_failed : port_status::com_ready;
  }
  void end_printout(PortWait&) override {}
  unsigned long sent() const { return sent_; }

 private:
  unsigned long sent_ = 0;
};

// The volumes of one book, or a single image, run as quire runs them.
void long_run(std::vector<BookImage> volumes, unsigned long presses = 1'000'000) {
  for (BookImage& v : volumes) v.set_byte(Field::confirm_quit, 1);
  VolumeShelf shelf(volumes);
  RandomConsole console(shelf.shown(), presses);
  SinkPorts ports;
  SaveArea save_area;
  Context ctx{shelf.shown(), console, ports, save_area};
  ctx.shelf = shelf.for_reader();
  console.watch(ctx);
  run_reader(ctx, "");
  EXPECT_TRUE(console.closed());
  EXPECT_EQ(console.failures, 0u);
  EXPECT_GT(ports.sent(), 0u);  // the run printed, so the dialog and printout were in it
  EXPECT_GT(console.matches_shown, 0u);  // and it found
  EXPECT_EQ(console.heap_at_end(), console.heap_at_start()) << "the heap grew during the run";
  if (ctx.shelf) {
    EXPECT_EQ(console.volumes_shown, (1u << volumes.size()) - 1) << "not every volume was read";
  }
}

TEST(LongRun, BuiltInBook) {
  LoadedBook book = load_book_bytes(builtin_book());
  ASSERT_EQ(book.error, "");
  std::vector<BookImage> one;
  one.push_back(std::move(book.image));
  long_run(std::move(one));
}

BookImage forty_chapters(const char* title) {
  return testing::make_book(40, [](unsigned c) { return 5 + (c * 17) % 60; }, [title](ProgramImage& head) {
    head.set_byte(Field::display_flags, 0);
    set_title(head, testing::bytes_of(title));
  });
}

TEST(LongRun, FortyChapterBook) {
  std::vector<BookImage> one;
  one.push_back(forty_chapters(" Test Book "));
  long_run(std::move(one));
}

// Crossing from volume to volume and finding across them, a tenth as long.
TEST(LongRun, ThreeVolumes) {
  std::vector<BookImage> volumes;
  for (const char* title : {" Book (1/3) ", " Book (2/3) ", " Book (3/3) "}) volumes.push_back(forty_chapters(title));
  long_run(std::move(volumes), 100'000);
}

}  // namespace
}  // namespace quire
