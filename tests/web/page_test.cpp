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

// Five chapters of a hundred lines: room to leave off deep in one.
std::string long_chapters() {
  std::string book = "@title Long chapters\n";
  for (int c = 1; c <= 5; ++c) {
    book += "@chapter Part " + std::to_string(c) + "\n";
    for (int line = 1; line <= 100; ++line) book += "Line " + std::to_string(line) + " of part " + std::to_string(c) + ".\n";
  }
  return book;
}

struct Pages {
  std::string guide, sixty, odd, long_chapters, cyrillic, greek;
};

// The books as pages, made once for every test here.
const Pages& pages() {
  static const Pages made = [] {
    Pages p{temp_path("guide.html"), temp_path("sixty.html"), temp_path("odd.html"), temp_path("long.html"),
            temp_path("cyrillic.html"), temp_path("greek.html")};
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
    exported(bound("long", long_chapters()), p.long_chapters);
    // Books in code pages 866 and 737, from documents in Russian and Greek.
    for (const auto& [document, page] : {std::pair{"faq-ru.md", p.cyrillic}, std::pair{"install-el.md", p.greek}}) {
      const std::string img = page.substr(0, page.size() - 5) + ".img";
      EXPECT_EQ(run_program(bind + " build " + shell_quote(std::string(QUIRE_SOURCE_DIR) + "/tests/documents/" + document) +
                            " -o " + shell_quote(img)).status, 0);
      exported(img, page);
    }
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
std::vector<std::string> run_pages(const std::vector<Case>& cases, const std::string& browser = "chromium") {
  std::string list, path = temp_path("cases.txt"), out = temp_path("results.txt");
  for (const Case& c : cases) list += url_of(c) + "\n";
  write_file(path, list);
  ProgramResult r = run_program("node " + shell_quote(scripts + "run_pages.js") + " " + shell_quote(path) + " " +
                                shell_quote(out) + " " + browser);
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

// Keys through every view, box and printout of three books, in colour and in mono.
std::vector<Case> screen_and_printout_cases() {
  const Pages& p = pages();
  std::vector<Case> cases = {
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
      // Searches that read every line of five hundred, each with an Esc typed behind it:
      // as under --keys, the Esc waits for the search to end.
      {p.long_chapters, "/,z,q,x,Enter,Esc,Down", ""},
      {p.long_chapters, "Down,/,l,i,n,e, ,9,9, ,o,f, ,p,a,r,t, ,5,Enter,Esc,Down", "1"},
      // Other code pages: the screens, Find typed and folded in the book's page, a printout.
      {p.cyrillic, "", "0"},
      {p.cyrillic, "Enter,/,\u0414,\u0418,\u0421,\u0422,\u0420,\u0438\u0431\u0443,Enter", "0"},
      {p.cyrillic, "Enter,/,\u0414,\u0418,\u0421,\u0422,\u0420,\u0418,\u0411,\u0423*2,Enter", "0"},
      {p.cyrillic, "P,Enter", "1"},
      {p.greek, "Enter,/,\u039B,\u0395,\u0399,\u03A4,\u039F,\u03A5,\u03A1,\u0393,\u0399,\u039A,\u038C,Enter", "0"},
      {p.greek, "", "2"},
  };
  // Tails the host takes whole: one of 4,096 bytes and one of the most the page takes
  // (65,536), its chapter number last; and keys across the slices in which the page
  // hands the browser its turn.
  cases.push_back({p.guide, "", std::string(4095, 'x') + "3"});
  cases.push_back({p.guide, "", std::string(65535, 'x') + "5"});
  cases.push_back({p.sixty, "Enter,Down*5000,Up*3,Right", ""});
  return cases;
}

// Lists the page reads exactly as --keys reads them, refusals included.
std::vector<Case> key_list_cases() {
  const std::vector<std::string> lists = {
      "*", "x*3", "**2", "Down*0,Enter", "0x1C0D", "0X500d,0x5000", "CTRL+left,ALT+x,Ctrl+z,Enter",
      "Down*00003,Enter", "Space,Comma,Tab,Backspace,F1,f12,Ins,Del,KPEnter,kp.,kp+,kp-",
      "Down*99999999999", "Down,", ",Down", "nosuchkey", "\xC3\xA9", "0x1C0", "Ctrl+1", "Down*", "Down*x",
      "a,b,c,1,2,3,/,\\,;,',`,=,-,[,]", "Ctrl+Home,Ctrl+End,Ctrl+PgUp,Ctrl+PgDn,Ctrl+Up,Ctrl+Down",
  };  std::vector<Case> cases;
  for (const std::string& l : lists) cases.push_back({pages().guide, l, "0"});
  return cases;
}

void expect_as_on_the_host(const std::vector<Case>& cases, const std::vector<std::string>& seen) {
  ASSERT_GE(seen.size(), cases.size()) << (seen.empty() ? "" : seen.back());
  EXPECT_EQ(seen.size(), cases.size()) << seen.back();
  const std::regex refused("quire: unknown key '(.*)' in --keys\n");
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(url_of(cases[k]).substr(0, 200));
    HostRun host = host_run(cases[k]);
    std::smatch m;
    if (std::regex_match(host.result.err, m, refused)) {
      EXPECT_EQ(host.result.status, 2);
      EXPECT_EQ(seen[k], "error idle unknown key '" + m[1].str() + "' in the key list");
      continue;
    }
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

TEST(WebPage, ShowsAndPrintsWhatQuireDoesForTheSameKeys) {
  const std::vector<Case> cases = screen_and_printout_cases();
  expect_as_on_the_host(cases, run_pages(cases));
}

TEST(WebPage, ReadsKeyListsAsQuireDoes) {
  const std::vector<Case> cases = key_list_cases();
  expect_as_on_the_host(cases, run_pages(cases));
}

// Both tables again in Firefox, in one start of it.
TEST(WebPage, FirefoxShowsPrintsAndReadsListsAsQuireDoes) {
  std::vector<Case> cases = screen_and_printout_cases(), lists = key_list_cases();
  cases.insert(cases.end(), lists.begin(), lists.end());
  expect_as_on_the_host(cases, run_pages(cases, "firefox"));
}

// Addresses no link should be able to break: each gives its message, and where the fault
// is the address's own, the book still opens for the keyboard.
TEST(WebPage, SurvivesAnyAddress) {
  const std::string page = "file://" + pages().guide;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"#x=%", "error paused the address's x is not URL-encoded text: x=%"},
      {"#tail=100%", "error paused the address's tail is not URL-encoded text: tail=100%"},
      {"#keys=%E0%A4%A", "error paused the address's keys is not URL-encoded text: keys=%E0%A4%A"},
      {"#keys=Down*4294967295", "error idle the key list types more than 1,000,000 keys"},
      {"#keys=Down*500000,Up*500001", "error idle the key list types more than 1,000,000 keys"},
      {"#keys=&tail=" + std::string(70000, 'x'), "error idle the command tail is too long"},
      {"#keys=" + std::string(70000, 'x'), "error idle the key list is too long"},
  };
  std::string list, path = temp_path("addresses.txt"), out = temp_path("addresses-seen.txt");
  for (const auto& c : cases) list += page + c.first + "\n";
  write_file(path, list);
  ProgramResult r = run_program("node " + shell_quote(scripts + "run_pages.js") + " " + shell_quote(path) + " " + shell_quote(out));
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(read_file(out));
  for (const auto& c : cases) {
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, c.second) << c.first.substr(0, 40);
  }
  std::string rest;
  EXPECT_FALSE(std::getline(in, rest)) << rest;  // no problems line: nothing thrown
}

// A list of many keys is typed in slices between which the browser has its turn: the
// page answers all the while, and ends where quire does.
TEST(WebPage, KeepsAnsweringThroughALongList) {
  const Case long_list{pages().guide, "Right,Down*300000,Up*2", ""};
  const std::string host = host_run(long_list).result.out;
  ASSERT_EQ(host.size(), 4004u);
  for (const std::string browser : {"chromium", "firefox"}) {
    SCOPED_TRACE(browser);
    const std::string out = temp_path("turns-" + browser + ".txt");
    ProgramResult r = run_program("node " + shell_quote(scripts + "keeps_its_turn.js") + " " + shell_quote(url_of(long_list)) +
                                  " " + shell_quote(out) + " " + browser);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream seen(read_file(out));
    int answers = 0;
    std::string dump;
    seen >> answers >> dump;
    EXPECT_GE(answers, 3);
    EXPECT_EQ(base64_decoded(dump), host);
  }
}

// A reader who read to part 3, line 40, closes the page and opens it again finds it
// there, as the same keys typed by #keys show it; a #keys run beside it starts from the
// start and leaves the place as it was, and #from-start opens as the book says.
TEST(WebPage, OpensWhereTheReaderLeftOff) {
  const std::string keys = "Right*2,Down*39";
  // The scripted screen is quire's for the same keys: part 3, line 40.
  const std::string book = shell_quote(book_of(pages().long_chapters));
  ProgramResult there = run_program(reader + " --book " + book + " --keys " + shell_quote(keys) + " --dump text");
  ASSERT_NE(there.out.find("Line 40 of part 3."), std::string::npos) << there.out;
  ProgramResult start = run_program(reader + " --book " + book + " --keys '' --dump cells");
  ASSERT_EQ(start.out.size(), 4004u);

  for (const std::string browser : {"chromium", "firefox"}) {
    SCOPED_TRACE(browser);
    const std::string out = temp_path("left-off-" + browser + ".json");
    ProgramResult r = run_program("node " + shell_quote(scripts + "left_off.js") + " " + shell_quote(pages().long_chapters) +
                                  " " + shell_quote(keys) + " " + shell_quote(out) + " " + browser);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string seen = read_file(out);
    // A field's value as written: a string (the pictures are long data URLs, too long
    // for std::regex) or an array.
    auto field = [&](const std::string& name) {
      const size_t at = seen.find("\"" + name + "\":");
      if (at == std::string::npos) return std::string("(no " + name + ")");
      const size_t from = at + name.size() + 3;
      size_t end = from + 1;
      if (seen[from] == '"') {
        while (end < seen.size() && seen[end] != '"') end += seen[end] == '\\' ? 2 : 1;
      } else {
        end = seen.find(']', from);
      }
      return seen.substr(from, end + 1 - from);
    };
    EXPECT_EQ(field("problems"), "[]");
    EXPECT_EQ(field("reloaded"), field("read"));
    EXPECT_EQ(field("reloaded"), field("scripted"));
    EXPECT_NE(field("reloaded"), field("fresh"));
    EXPECT_EQ(field("fromStart"), field("fresh"));
    EXPECT_NE(field("stored"), "\"[]\"");
    EXPECT_EQ(field("storedAfterKeys"), field("stored"));
    const std::string dump = field("noKeysDump");
    EXPECT_EQ(base64_decoded(dump.substr(1, dump.size() - 2)), start.out);
    // This book's place and the 499 newest of 600 others; the oldest are forgotten.
    EXPECT_EQ(field("keptPlaces"), "[500,false,true]");
    // 600 places dated in the future evict the others the page knew least lately, never
    // this book's: 1 and the 499 it knew, then the future ones are dropped.
    EXPECT_EQ(field("thisBook").rfind("\"quire-place-", 0), 0u) << field("thisBook");
    EXPECT_EQ(field("keptInOrderOfUse"), "[500,true,true,false,false]");
  }
}

// The whole screen stands inside the window at every size: whole device pixels for
// each of the font's from 640x400 up, on whole pixels of the window, smoothly smaller
// below; in both browsers.
TEST(WebPage, FitsTheScreenToAnyWindow) {
  for (const std::string browser : {"chromium", "firefox"}) {
    SCOPED_TRACE(browser);
    const std::string out = temp_path("sweep-" + browser + ".txt");
    ProgramResult r = run_program("node " + shell_quote(scripts + "fit_sweep.js") + " " +
                                  shell_quote("file://" + pages().guide) + " " + shell_quote(out) + " " + browser);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(read_file(out));
    int sizes = 0;
    for (std::string line; std::getline(in, line); ++sizes) {
      SCOPED_TRACE(line);
      std::istringstream words(line);
      double w, h, ratio, left, top, right, bottom, cw, ch;
      ASSERT_TRUE(words >> w >> h >> ratio >> left >> top >> right >> bottom >> cw >> ch);
      EXPECT_GE(left, 0);
      EXPECT_GE(top, 0);
      EXPECT_LE(right, w);
      EXPECT_LE(bottom, h);
      // The canvas shown at its own device pixels, never stretched by the page.
      EXPECT_NEAR((right - left) * ratio, cw, 1);
      EXPECT_NEAR((bottom - top) * ratio, ch, 1);
      if (ratio == 1) {
        EXPECT_EQ(left, static_cast<long>(left));
        EXPECT_EQ(top, static_cast<long>(top));
      }
      if (w * ratio >= 640 && h * ratio >= 400) {
        EXPECT_EQ(static_cast<long>(cw) % 640, 0);
        EXPECT_EQ(cw / 640, ch / 400);
        // The largest whole scale that fits.
        EXPECT_TRUE(cw + 640 > w * ratio || ch + 400 > h * ratio);
      } else {
        EXPECT_NEAR(cw / 640, ch / 400, 0.01);
        EXPECT_TRUE(cw + 2 >= w * ratio || ch + 2 >= h * ratio);
      }
    }
    EXPECT_GT(sizes, 100);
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
  for (const std::string browser : {"chromium", "firefox"}) {
    SCOPED_TRACE(browser);
    const std::string out = temp_path("blinking-" + browser + ".txt");
    ProgramResult r = run_program("node " + shell_quote(scripts + "blinking_cells.js") + " " + shell_quote(url_of(odd)) + " " +
                                  shell_quote(out) + " " + browser);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(out), expected + "\n");
  }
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
