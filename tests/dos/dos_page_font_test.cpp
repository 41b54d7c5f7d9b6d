// The DOS program of a book in code page 866 on a VGA in DOSBox: a screenshot shows, cell
// by cell, the glyphs of the page's 8x16 font (the bitmaps the web page's canvas draws,
// the build's cp866 font) for the page's bytes quire shows, and after Esc the DOS prompt
// draws the adapter's own font again, pixel for pixel as before the book ran.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>
#include <string>

#include "support/bind_support.h"
#include "support/eventually.h"
#include "support/png_pixels.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::run_program;
using testing::shell_quote;

// DOSBox on a screen of its own, typed to as a user would. Every wait is for something
// seen: Xvfb's display named and answering, DOSBox's window on it, and a file its
// autoexec writes once the DOS prompt runs.
class DosboxScreen {
 public:
  // Xvfb takes a display no one else has and says which (-displayfd). It does not start
  // afresh when its first client (the check that it answers) leaves: DOSBox, started
  // meanwhile, would find no display. Its keys do not repeat: xdotool, slowed by a
  // loaded machine, may hold a key longer than the delay.
  explicit DosboxScreen(const std::string& dir) : dir_(dir) {
    testing::write_file(dir_ + "/dosbox.conf", "[sdl]\noutput=surface\n[mixer]\nnosound=true\n[cpu]\ncycles=max\n"
                                               "[dosbox]\nmachine=svga_s3\n[autoexec]\nmount c " + dir_ + "/c\nc:\n"
                                               "echo up>UP.TXT\ncls\n");
    run_program("(Xvfb -displayfd 3 -noreset -r -screen 0 1024x768x24 -nolisten tcp 3>" + dir_ +
                "/display >/dev/null 2>&1 & echo $! > " + dir_ + "/xvfb.pid)");
    testing::eventually([&] {
      const std::string number = testing::read_file(dir_ + "/display");
      if (number.empty() || number.back() != '\n') return false;
      display_ = ":" + number.substr(0, number.size() - 1);
      return true;
    });
    answers_ = !display_.empty() && testing::eventually([&] {
      return run_program("xwd -root -display " + display_ + " -silent >/dev/null 2>&1").status == 0;
    });
    if (!answers_) return;
    run_program("(DISPLAY=" + display_ + " SDL_AUDIODRIVER=dummy dosbox -conf " + dir_ + "/dosbox.conf >" + dir_ +
                "/dosbox.out 2>&1 & echo $! > " + dir_ + "/dosbox.pid)");
    testing::eventually([&] {
      window_ = run_program("DISPLAY=" + display_ + " xdotool search --name DOSBox 2>/dev/null | head -1").out;
      while (!window_.empty() && window_.back() == '\n') window_.pop_back();
      return !window_.empty();
    });
    prompt_up_ = !window_.empty() && testing::eventually([&] { return written("UP.TXT"); });
  }
  ~DosboxScreen() {
    for (const char* pid : {"/dosbox.pid", "/xvfb.pid"}) run_program("kill $(cat " + dir_ + pid + ") 2>/dev/null");
  }
  bool ready() const { return prompt_up_; }
  // Why not, when not.
  std::string trouble() const {
    if (display_.empty()) return "Xvfb named no display";
    if (!answers_) return "Xvfb's display " + display_ + " does not answer";
    const std::string said = "; DOSBox said: " + testing::read_file(dir_ + "/dosbox.out");
    if (window_.empty()) return "no DOSBox window on " + display_ + said;
    return "DOSBox did not run its autoexec" + said;
  }
  // Whether DOS has written `name` in C:.
  bool written(const std::string& name) const { return std::filesystem::exists(dir_ + "/c/" + name); }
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

 private:
  std::string dir_, display_, window_;
  bool answers_ = false, prompt_up_ = false;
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
  // The bytes alone at the top of a clear screen, and then a file named by the batch's
  // argument, once DOS has drawn them.
  testing::write_file(dir / "c/HIGH.BAT", "@echo off\r\ncls\r\ntype HIGH.TXT\r\necho shown>%1\r\n");

  DosboxScreen screen(dir.str());
  ASSERT_TRUE(screen.ready()) << screen.trouble();
  // Each screenshot is taken again until it shows what it waits for: DOSBox draws in its
  // own time. Only a shot of the text mode's 640x400 is looked into.
  auto text_mode = [](const std::optional<testing::Pixels>& p) { return p && p->width == 640 && p->height == 400; };
  auto shot_until = [&](const std::string& name, const std::function<bool(const testing::Pixels&)>& done) {
    std::optional<testing::Pixels> shot;
    testing::eventually([&] {
      shot = screen.shot(name);
      return text_mode(shot) && done(*shot);
    });
    return shot;
  };
  // The four rows of the page's bytes, as the prompt's font draws them.
  auto byte_rows = [](const testing::Pixels& p) {
    return std::vector<std::array<uint8_t, 3>>(p.rgb.begin(), p.rgb.begin() + 4 * 16 * size_t{p.width});
  };
  // Every one of those bytes drawn: each cell holds ink but 0xFF's, whose glyph is blank.
  auto all_drawn = [](const testing::Pixels& p) {
    for (int b = 0; b < 0x7F; ++b) {
      bool ink = false;
      for (unsigned y = 0; y < 16 && !ink; ++y)
        for (unsigned x = 0; x < 8 && !ink; ++x)
          ink = p.rgb[((b / 32) * 16u + y) * p.width + (b % 32) * 8u + x] != std::array<uint8_t, 3>{0, 0, 0};
      if (!ink) return false;
    }
    return true;
  };
  screen.type("HIGH BEFORE.TXT");
  ASSERT_TRUE(testing::eventually([&] { return screen.written("BEFORE.TXT"); })) << "the batch did not run";
  // The prompt's look once DOSBox has drawn it all, in two shots in a row alike.
  std::optional<testing::Pixels> before, last;
  before = shot_until("before", [&](const testing::Pixels& p) {
    if (!all_drawn(p)) return false;
    const bool settled = last && byte_rows(*last) == byte_rows(p);
    last = p;
    return settled;
  });
  ASSERT_TRUE(text_mode(before) && all_drawn(*before))
      << "no screenshot of 640x400 that shows the page's bytes";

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

  // The screen the program found comes back, drawn in the adapter's font again; and so
  // is what DOS draws afterwards.
  screen.key("Escape");
  std::optional<testing::Pixels> after =
      shot_until("left", [&](const testing::Pixels& p) { return byte_rows(p) == byte_rows(*before); });
  ASSERT_TRUE(text_mode(after) && byte_rows(*after) == byte_rows(*before))
      << "the screen given back is not the one the program found";
  screen.type("HIGH AFTER.TXT");
  ASSERT_TRUE(testing::eventually([&] { return screen.written("AFTER.TXT"); })) << "the batch did not run again";
  after = shot_until("after", [&](const testing::Pixels& p) { return byte_rows(p) == byte_rows(*before); });
  ASSERT_TRUE(text_mode(after));
  EXPECT_TRUE(byte_rows(*after) == byte_rows(*before)) << "the prompt's font is not the one it had";
}

}  // namespace
}  // namespace quire
