// The web page that quire-bind exports is the reader: the same keys give the same
// screen and the same printout as quire --keys, byte for byte, in a real browser.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_pixels.h"
#include "support/run_program.h"

namespace quire::testing {
namespace {

const std::string bind = QUIRE_BIND_BINARY;
const std::string reader = QUIRE_BINARY;
const std::string scripts = std::string(QUIRE_SOURCE_DIR) + "/tests/web/";

std::string sixty_chapters() {
  std::string book = "@title Sixty chapters\n@confirm_quit 1\n";
  for (int c = 1; c <= 60; ++c) {
    book += "@chapter Chapter number " + std::to_string(c) + "\n";
    for (int line = 1; line <= 24; ++line)
      book += "Line " + std::to_string(line) + " of " + std::to_string(c) + ", #4marked#1.\n";
  }
  return book;
}

// Colours with the blink bit, a frame of double lines, no start in a chapter.
const char* odd_book =
    "@title  Odd #5colours#1 \n@confirm_quit 1\n@display_flags 0\n"
    "@colours 9E 17 3E 1F B0 4F 8E 2F 70 C4\n@mono_colours 87 07 0F 07 70 0F 8F 07 70 01\n"
    "@frame_chars C9 CD BB BA 20 BA C8 CD BC\n"
    "@chapter First\nA #4blinking#1 word, \u2591\u2592\u2593 shades and \u263A\u263B\u2665 faces.\n"
    "@chapter Second\n~A line\nthe end\n";

struct Pages {
  std::string guide, sixty, odd;
};

// The books as pages, made once for every test here.
const Pages& pages() {
  static const Pages made = [] {
    Pages p{temp_path("guide.html"), temp_path("sixty.html"), temp_path("odd.html")};
    auto bound = [](const std::string& name, const std::string& source) {
      std::string src = temp_path(name + ".qbook"), img = temp_path(name + ".img");
      write_file(src, source);
      EXPECT_EQ(run_program(bind + " build " + shell_quote(src) + " -o " + shell_quote(img) + " --format image").status, 0);
      return img;
    };
    auto exported = [](const std::string& img, const std::string& page) {
      ProgramResult r = run_program(bind + " export " + shell_quote(img) + " --as web -o " + shell_quote(page));
      EXPECT_EQ(r.status, 0) << r.err;
    };
    exported(QUIRE_GUIDE_IMAGE, p.guide);
    exported(bound("sixty", sixty_chapters()), p.sixty);
    exported(bound("odd", odd_book), p.odd);
    return p;
  }();
  return made;
}

// The image a page was made of: the guide's from the build, the others beside their page.
std::string book_of(const std::string& page) {
  return page == pages().guide ? QUIRE_GUIDE_IMAGE : page.substr(0, page.size() - 5) + ".img";
}

std::string url_encoded(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string base64_decoded(const std::string& text) {
  std::string out;
  unsigned group = 0, bits = 0;
  for (char c : text) {
    int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+' ? 62 : c == '/' ? 63 : -1;
    if (v < 0) continue;
    group = group << 6 | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(group >> bits & 0xFF);
    }
  }
  return out;
}

struct Case {
  std::string page;  // which of pages()
  std::string keys;
  std::string tail;
  bool mono = false;
};

std::string url_of(const Case& c) {
  std::string url = "file://" + c.page + "#keys=" + url_encoded(c.keys);
  if (!c.tail.empty()) url += "&tail=" + url_encoded(c.tail);
  if (c.mono) url += "&mono";
  return url;
}

// What the page reports for each case, one line each (tests/web/run_pages.js).
std::vector<std::string> run_pages(const std::vector<Case>& cases) {
  std::string list, path = temp_path("cases.txt"), out = temp_path("results.txt");
  for (const Case& c : cases) list += url_of(c) + "\n";
  write_file(path, list);
  ProgramResult r = run_program("node " + shell_quote(scripts + "run_pages.js") + " " + shell_quote(path) + " " + shell_quote(out));
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(read_file(out));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct HostRun {
  ProgramResult result;
  std::string printed;
};

HostRun host_run(const Case& c) {
  static int runs = 0;
  std::string printer = temp_path("printed" + std::to_string(++runs));
  std::string p = shell_quote(printer);
  std::string line = reader + " --book " + shell_quote(book_of(c.page)) + " --keys " + shell_quote(c.keys) +
                     " --dump cells --lpt1 " + p + " --lpt2 " + p + " --com1 " + p + " --com2 " + p +
                     (c.mono ? " --mono" : "") + (c.tail.empty() ? "" : " -- " + shell_quote(c.tail));
  HostRun run{run_program(line), ""};
  run.printed = read_file(printer);
  return run;
}

TEST(WebPage, ShowsAndPrintsWhatQuireDoesForTheSameKeys) {
  const Pages& p = pages();
  const std::vector<Case> cases = {
      {p.guide, "", ""},
      {p.guide, "Down*3,Enter", "0"},
      {p.guide, "Enter,Down*5,Enter", ""},             // both views
      {p.guide, "Right*12", ""},                       // past the last chapter
      {p.guide, "Left,PgDn,End", "3"},
      {p.guide, "KP2*3,KP3,KP1,kp8,KP4,KP6", ""},       // the keypad
      {p.guide, "/,p,r,i,n,t,Enter,n,n,N", ""},        // find, again, backwards
      {p.guide, "/,z,q,x,Enter", ""},                  // not found
      {p.guide, "5,Enter", ""},                        // the chapter box
      {p.guide, "P", ""},                              // the printout dialog
      {p.guide, "P,Enter", "2"},                       // a printout
      {p.guide, "Enter,P,C,F,+,+,Enter", ""},          // all chapters, other margin and feeds
      {p.guide, "P,Enter,P,Esc", "4"},
      {p.guide, "Esc", ""},                            // left: the user's screen back
      {p.guide, "Enter,P", "", true},
      {p.sixty, "", "0"},
      {p.sixty, "PgDn*2,End,Home,Down*59,Enter", "0"},
      {p.sixty, "Right*61", "1"},
      {p.sixty, "Esc", ""},                            // the quit prompt
      {p.sixty, "Esc,N,Down", ""},
      {p.sixty, "Esc,Y", ""},
      {p.sixty, "Enter,End,Enter,P,C,Enter", ""},      // sixty chapters printed
      {p.odd, "", ""},
      {p.odd, "Enter", ""},
      {p.odd, "P", ""},
      {p.odd, "Esc", ""},
      {p.odd, "", "", true},
      {p.odd, "Enter,Down,Enter", "", true},
  };
  std::vector<std::string> seen = run_pages(cases);
  ASSERT_EQ(seen.size(), cases.size()) << (seen.empty() ? "" : seen.back());
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(url_of(cases[k]).substr(0, 200));
    HostRun host = host_run(cases[k]);
    ASSERT_EQ(host.result.status, 0) << host.result.err;
    ASSERT_EQ(host.result.out.size(), 4004u);
    std::istringstream words(seen[k]);
    std::string kind, dump, printed;
    words >> kind >> dump >> printed;
    ASSERT_EQ(kind, "dump") << seen[k];
    EXPECT_EQ(base64_decoded(dump), host.result.out);
    EXPECT_EQ(printed == "-" ? "" : base64_decoded(printed), host.printed);
  }
}

// The page reads a key list as --keys does: the same lists run, the same lists refused.
TEST(WebPage, ReadsKeyListsAsQuireDoes) {
  const Pages& p = pages();
  const std::vector<std::string> lists = {
      "*", "x*3", "**2", "Down*0,Enter", "0x1C0D", "0X500d,0x5000", "CTRL+left,ALT+x,Ctrl+z,Enter",
      "Down*00003,Enter", "Space,Comma,Tab,Backspace,F1,f12,Ins,Del,KPEnter,kp.,kp+,kp-",
      "Down*99999999999", "Down,", ",Down", "nosuchkey", "\xC3\xA9", "0x1C0", "Ctrl+1", "Down*", "Down*x",
      "a,b,c,1,2,3,/,\\,;,',`,=,-,[,]", "Ctrl+Home,Ctrl+End,Ctrl+PgUp,Ctrl+PgDn,Ctrl+Up,Ctrl+Down",
  };
  std::vector<Case> cases;
  for (const std::string& l : lists) cases.push_back({p.guide, l, "0"});
  std::vector<std::string> seen = run_pages(cases);
  ASSERT_EQ(seen.size(), cases.size()) << (seen.empty() ? "" : seen.back());
  const std::regex refused("quire: unknown key '(.*)' in --keys\n");
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(lists[k]);
    HostRun host = host_run(cases[k]);
    std::smatch m;
    if (std::regex_match(host.result.err, m, refused)) {
      EXPECT_EQ(host.result.status, 2);
      EXPECT_EQ(seen[k], "error unknown key '" + m[1].str() + "' in the key list");
    } else {
      ASSERT_EQ(host.result.status, 0) << host.result.err;
      EXPECT_EQ(seen[k].substr(0, 5), "dump ") << seen[k];
      std::istringstream words(seen[k]);
      std::string kind, dump;
      words >> kind >> dump;
      EXPECT_EQ(base64_decoded(dump), host.result.out);
    }
  }
}

// Nothing the page needs comes from elsewhere: no address, no src or href but data URLs.
// (The printout's link is a blob the page makes when the printout ends.)
TEST(WebPage, NeedsNothingFromTheNetwork) {
  std::string page = read_file(pages().guide);
  ASSERT_GT(page.size(), 20000u);
  // The module, the font, the book and the script, base64 inside their script elements,
  // and data URLs, could spell anything; the script is looked at unpacked, beside the
  // page's own markup and style.
  const std::string script_open = "<script type=\"application/gzip\" id=\"quire-script\">";
  const size_t script_at = page.find(script_open);
  ASSERT_NE(script_at, std::string::npos);
  const std::string packed = temp_path("script.js.gz");
  const size_t body = script_at + script_open.size();
  write_file(packed, base64_decoded(page.substr(body, page.find('<', body) - body)));
  ProgramResult script = run_program("gzip -dc " + shell_quote(packed));
  ASSERT_EQ(script.status, 0) << script.err;
  ASSERT_NE(script.out.find("QUIRE_COLOUR_LOOKS"), std::string::npos);
  auto cut = [](const std::string& text, const std::string& opening, const std::string& allowed) {
    std::string out;
    size_t at = 0;
    for (size_t open; (open = text.find(opening, at)) != std::string::npos;) {
      size_t body = text.find_first_not_of(allowed, open + opening.size());
      out += text.substr(at, open + opening.size() - at);
      at = body == std::string::npos ? text.size() : body;
    }
    return out + text.substr(at);
  };
  const std::string base64_text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=\n";
  std::string own = page;
  for (const char* part : {"quire-module", "quire-font", "quire-book", "quire-script"})
    own = cut(own, "<script type=\"application/gzip\" id=\"" + std::string(part) + "\">", base64_text);
  own = cut(own + script.out, "data:", base64_text);
  EXPECT_LT(own.size(), 60000u);
  EXPECT_EQ(own.find("http"), std::string::npos);
  std::smatch m;
  const std::regex link("(src|href)\\s*[=:]\\s*(\"|'|url\\()?([^\"')\\s;]*)");
  for (auto at = own.cbegin(); std::regex_search(at, own.cend(), m, link); at = m.suffix().first)
    EXPECT_EQ(m[3].str().substr(0, 5), "data:") << m[0].str();
}

// Text in an attribute with bit 7 blinks, as the terminal shows it; no other cell changes.
TEST(WebPage, BlinksTheCellsWhoseAttributeSaysSo) {
  const Case odd{pages().odd, "", ""};
  ProgramResult host = host_run(odd).result;
  ASSERT_EQ(host.out.size(), 4004u);
  std::string expected;
  for (int k = 0; k < 2000; ++k) {
    uint8_t ch = static_cast<uint8_t>(host.out[k * 2]), attr = static_cast<uint8_t>(host.out[k * 2 + 1]);
    // A blank shows only its background, which does not blink.
    if (attr & 0x80 && ch != ' ' && ch != 0 && ch != 0xFF) expected += (expected.empty() ? "" : " ") + std::to_string(k);
  }
  ASSERT_FALSE(expected.empty());
  const std::string out = temp_path("blinking.txt");
  ProgramResult r = run_program("node " + shell_quote(scripts + "blinking_cells.js") + " " + shell_quote(url_of(odd)) + " " +
                                shell_quote(out));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(out), expected + "\n");
}

// A reader at the page with real key events (tests/web/read_with_keys.js).
TEST(WebPage, ReadsPrintsLeavesAndStartsAgainWithRealKeys) {
  const std::string out = temp_path("keys");
  ASSERT_EQ(run_program("mkdir -p " + shell_quote(out)).status, 0);
  ProgramResult r = run_program("node " + shell_quote(scripts + "read_with_keys.js") + " " + shell_quote(pages().guide) +
                                " " + shell_quote(out));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string seen = read_file(out + "/seen.json");
  EXPECT_NE(seen.find("\"focused\": \"quire-screen\""), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"problems\": []"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"sheets\": 1"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Printout: 49 lines, 1 page"), std::string::npos) << seen;
  // The printout of chapter 2 (Right from chapter 1), offered as text with its heading.
  EXPECT_NE(seen.find("quire: the user's guide    Chapter 2\\r\\n"), std::string::npos) << seen;

  // The index as quire draws it after the same keys: its frame's and its bar's colours.
  ProgramResult host = run_program(reader + " --keys 'Down,KP2,PgDn,Right,Enter' --dump cells");
  ASSERT_EQ(host.out.size(), 4004u);
  std::optional<Pixels> index = decode_png(read_file(out + "/index.png"));
  ASSERT_TRUE(index);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(seen, m, std::regex("\"left\": ([0-9.]+),\\s*\"top\": ([0-9.]+),\\s*\"width\": ([0-9.]+),\\s*\"height\": ([0-9.]+)")));
  const double left = std::stod(m[1]), top = std::stod(m[2]), cw = std::stod(m[3]) / 80, ch = std::stod(m[4]) / 25;
  static const std::array<std::array<uint8_t, 3>, 8> pc_rgb{{{0, 0, 0}, {0, 0, 0xAA}, {0, 0xAA, 0}, {0, 0xAA, 0xAA},
                                                             {0xAA, 0, 0}, {0xAA, 0, 0xAA}, {0xAA, 0x55, 0}, {0xAA, 0xAA, 0xAA}}};
  auto background_at = [&](int row, int col) {
    // A corner of the cell, away from the glyph's ink.
    unsigned x = static_cast<unsigned>(left + col * cw + 1), y = static_cast<unsigned>(top + row * ch + 1);
    return index->rgb[y * index->width + x];
  };
  auto attr = [&](int row, int col) { return static_cast<uint8_t>(host.out[(row * 80 + col) * 2 + 1]); };
  // Row 0 is the frame's top border; the bar stands on the selected chapter (2), row 3.
  EXPECT_EQ(background_at(0, 40), pc_rgb[attr(0, 40) >> 4 & 7]);
  EXPECT_EQ(background_at(3, 40), pc_rgb[attr(3, 40) >> 4 & 7]);
  EXPECT_NE(attr(0, 40), attr(3, 40));

  // Started again with a key, the printout put away: where the reader left, the index
  // with chapter 2 selected, not the book's first screen.
  EXPECT_TRUE(read_file(out + "/again.png") == read_file(out + "/index.png"));
  EXPECT_FALSE(read_file(out + "/again.png") == read_file(out + "/start.png"));
}

}  // namespace
}  // namespace quire::testing
