// The DOS program of a book in code page 866 on a VGA in DOSBox: a screenshot shows, cell
// by cell, the glyphs of the page's 8x16 font (the bitmaps the web page's canvas draws,
// the build's cp866 font) for the page's bytes quire shows, and after Esc the DOS prompt
// draws the adapter's own font again, pixel for pixel as before the book ran.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>
#include <string>
#include <thread>

#include "support/bind_support.h"
#include "support/png_pixels.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::run_program;
using testing::shell_quote;

// DOSBox on a screen of its own, typed to as a user would.
class DosboxScreen {
 public:
  // Xvfb takes a display no one else has and says which (-displayfd).
  explicit DosboxScreen(const std::string& dir) : dir_(dir) {
    testing::write_file(dir_ + "/dosbox.conf", "[sdl]\noutput=surface\n[mixer]\nnosound=true\n[cpu]\ncycles=max\n"
                                               "[dosbox]\nmachine=svga_s3\n[autoexec]\nmount c " + dir_ + "/c\nc:\ncls\n");
    run_program("(Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>" + dir_ + "/display >/dev/null 2>&1 & echo $! > " +
                dir_ + "/xvfb.pid)");
    for (int k = 0; k < 100 && display_.size() < 2; ++k) {
      pause(100);
      std::string number = testing::read_file(dir_ + "/display");
      while (!number.empty() && number.back() == '\n') number.pop_back();
      if (!number.empty()) display_ = ":" + number;
    }
    for (int k = 0; k < 50 && run_program("xwd -root -display " + display_ + " -silent >/dev/null 2>&1").status != 0; ++k)
      pause(100);
    run_program("(DISPLAY=" + display_ + " SDL_AUDIODRIVER=dummy dosbox -conf " + dir_ +
                "/dosbox.conf >/dev/null 2>&1 & echo $! > " + dir_ + "/dosbox.pid)");
    for (int k = 0; k < 100 && window_.empty(); ++k) {
      pause(100);
      window_ = run_program("DISPLAY=" + display_ + " xdotool search --name DOSBox 2>/dev/null | head -1").out;
      while (!window_.empty() && window_.back() == '\n') window_.pop_back();
    }
    pause(1000);
  }
  ~DosboxScreen() {
    for (const char* pid : {"/dosbox.pid", "/xvfb.pid"}) run_program("kill $(cat " + dir_ + pid + ") 2>/dev/null");
  }
  bool ready() const { return !window_.empty(); }
  void type(const std::string& line) const {
    run_program("DISPLAY=" + display_ + " xdotool type --delay 40 " + shell_quote(line));
    key("Return");
  }
  void key(const std::string& name) const { run_program("DISPLAY=" + display_ + " xdotool key " + name); }
  std::optional<testing::Pixels> shot(const std::string& name) const {
    const std::string png = dir_ + "/" + name + ".png";
    run_program("xwd -display " + display_ + " -id " + window_ + " -silent | convert xwd:- -type TrueColor PNG24:" + png);
    return testing::decode_png(testing::read_file(png));
  }
  static void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

 private:
  std::string dir_, display_, window_;
};

// Where a cell of the page's own (0x80-0xFF: the glyphs the program loads; below them
// the adapter keeps its own, as every page has them) differs from the font's bitmap:
// every pixel of its bits set in one colour, every other in another. `compared` counts
// the cells looked at.
std::string glyph_difference(const testing::Pixels& shot, const std::string& font, const std::string& cells,
                             int& compared) {
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      const auto byte = static_cast<uint8_t>(cells[static_cast<size_t>(row * 160 + col * 2)]);
      if (byte < 0x80) continue;
      ++compared;
      std::optional<std::array<uint8_t, 3>> ink, paper;
      for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 8; ++x) {
          const bool set = static_cast<uint8_t>(font[byte * 16u + y]) & (0x80 >> x);
          const auto& pixel = shot.rgb[(row * 16u + y) * shot.width + col * 8u + x];
          auto& expected = set ? ink : paper;
          if (!expected) expected = pixel;
          if (*expected != pixel || (ink && paper && *ink == *paper))
            return "row " + std::to_string(row) + ", column " + std::to_string(col) + " (byte " + std::to_string(byte) + ")";
        }
    }
  return {};
}

TEST(DosPageFont, TheScreenDrawsTheBooksPageAndTheAdaptersFontComesBack) {
  for (const char* tool : {"dosbox", "Xvfb", "xdotool", "xwd", "convert"})
    if (!testing::have_program(tool)) GTEST_SKIP() << tool << " is not installed";
  testing::ScratchDir dir;
  std::filesystem::create_directories(dir / "c");
  const std::string book = std::string(QUIRE_SOURCE_DIR) + "/tests/documents/faq-ru.md";
  ASSERT_EQ(run_program(testing::bind_tool() + " build " + shell_quote(book) + " --format exe -o " + (dir / "c/RU.EXE")).status, 0);
  std::string high;  // every byte from 0x80 on, as the prompt's font draws it
  for (int b = 0x80; b < 0x100; ++b) high += static_cast<char>(b) + std::string(b % 32 == 31 ? "\r\n" : "");
  testing::write_file(dir / "c/HIGH.TXT", high);

  DosboxScreen screen(dir.str());
  ASSERT_TRUE(screen.ready()) << "no DOSBox window";
  // Each screenshot is taken again until it shows what it waits for, for a few seconds:
  // DOSBox draws in its own time.
  auto shot_until = [&](const std::string& name, const std::function<bool(const testing::Pixels&)>& done) {
    std::optional<testing::Pixels> shot;
    for (int k = 0; k < 40; ++k, DosboxScreen::pause(250))
      if ((shot = screen.shot(name)) && done(*shot)) break;
    return shot;
  };
  // The prompt's rows above its cursor, which blinks: the command and the page's bytes.
  auto prompt_rows = [](const testing::Pixels& p) {
    return std::vector<std::array<uint8_t, 3>>(p.rgb.begin(), p.rgb.begin() + 6 * 16 * size_t{p.width});
  };
  screen.type("cls");
  screen.type("type HIGH.TXT");
  // The prompt's look once DOSBox has drawn it all: two shots in a row alike.
  std::optional<testing::Pixels> before, last;
  DosboxScreen::pause(500);
  before = shot_until("before", [&](const testing::Pixels& p) {
    const bool settled = last && prompt_rows(*last) == prompt_rows(p);
    last = p;
    return settled;
  });
  ASSERT_TRUE(before && before->width == 640 && before->height == 400) << "no screenshot of 640x400 this test can read";

  const std::string cells = run_program(testing::reader_tool() + " --keys '' --dump cells " + (dir / "c/RU.EXE") + " 0").out;
  ASSERT_EQ(cells.size(), 4004u);
  const std::string font = testing::read_file(QUIRE_CP866_FONT);
  screen.type("RU 0");
  int compared = 0;
  std::string difference;
  shot_until("shown", [&](const testing::Pixels& shown) {
    compared = 0;
    difference = glyph_difference(shown, font, cells, compared);
    return difference.empty();
  });
  EXPECT_EQ(difference, "");
  EXPECT_GT(compared, 100);  // the title, the subjects and the frame

  screen.key("Escape");
  DosboxScreen::pause(500);
  screen.type("cls");
  screen.type("type HIGH.TXT");
  const std::optional<testing::Pixels> after =
      shot_until("after", [&](const testing::Pixels& p) { return prompt_rows(p) == prompt_rows(*before); });
  ASSERT_TRUE(after);
  EXPECT_TRUE(prompt_rows(*after) == prompt_rows(*before)) << "the prompt's font is not the one it had";
}

}  // namespace
}  // namespace quire
