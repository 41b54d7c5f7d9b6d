// The book exported as one HTML page, as a real browser shows it.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>

#include "support/bind_support.h"
#include "support/coloured_book.h"
#include "support/png_pixels.h"

namespace quire {
namespace {

// Takes the first name in the list that have_program finds; an empty string means none, and the
// test then skips.
std::string browser() {
  for (std::string name : {"chromium", "chromium-browser", "google-chrome"})
    if (testing::have_program(name)) return name;
  return {};
}

TEST(HtmlExportInBrowser, ShowsTheBooksColours) {
  const std::string chromium = browser();
  if (chromium.empty()) GTEST_SKIP() << "no chromium to look at the page";
  testing::ScratchDir dir;
  testing::write_file(dir / "book.qbook", testing::coloured_book);
  testing::ProgramResult r = testing::run_program(testing::bind_tool() + " build " + (dir / "book.qbook") + " -o " + (dir / "book.img"));
  ASSERT_EQ(r.status, 0) << r.err;
  r = testing::run_program(testing::bind_tool() + " export " + (dir / "book.img") + " --as html -o " + (dir / "book.html"));
  ASSERT_EQ(r.status, 0) << r.err;
  // HOME and the profile lie in the scratch directory, so the run leaves the user's own browser
  // profile alone. A scale factor of 1 keeps one page pixel to one image pixel, which the width
  // and the counts below rely on.
  r = testing::run_program("HOME=" + dir.str() + " timeout 120 " + chromium +
                       " --headless --no-sandbox --disable-gpu --hide-scrollbars --force-device-scale-factor=1"
                       " --user-data-dir=" + (dir / "profile") + " --window-size=900,500 --screenshot=" +
                       (dir / "shot.png") + " file://" + (dir / "book.html"));
  std::optional<testing::Pixels> shot = testing::decode_png(testing::read_file(dir / "shot.png"));
  // Skips only when there is no picture and the browser failed too; a clean exit without a
  // readable picture fails at the next line.
  if (!shot && r.status != 0) GTEST_SKIP() << "chromium cannot run here: " << r.err;
  ASSERT_TRUE(shot) << "the screenshot is no PNG this test can read";
  EXPECT_EQ(shot->width, 900u);
  std::map<std::array<uint8_t, 3>, size_t> seen;
  for (const auto& px : shot->rgb) ++seen[px];
  // Counts exact matches only, so blended edge pixels are left out; a colour never seen gives 0.
  auto count = [&](uint8_t r, uint8_t g, uint8_t b) { return seen[std::array<uint8_t, 3>{r, g, b}]; };
  // Large areas of the PC's blue, cyan and red backgrounds, and the page's black.
  EXPECT_GT(count(0x00, 0x00, 0xAA), 5000u);
  EXPECT_GT(count(0x00, 0xAA, 0xAA), 500u);
  EXPECT_GT(count(0xAA, 0x00, 0x00), 500u);
  EXPECT_GT(count(0x00, 0x00, 0x00), 5000u);
}

}  // namespace
}  // namespace quire
