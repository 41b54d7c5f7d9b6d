// A book of several volumes read as one: crossing from volume to volume, the chapters
// numbered through the whole document, finding across volumes, start-up and exit once
// per run, and opening again where the reader left it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bind/images/book_builder.h"
#include "bind/documents/source_kind.h"
#include "bind/images/volume_split.h"
#include "host/volume_mark.h"
#include "image/selection.h"
#include "quire/volume_shelf.h"
#include "reader/reader.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;
using testing::cells_text;
using testing::FakePorts;
using testing::stored_chars;

// A reader over volumes on a shelf, as quire runs a book of several.
struct ShelfReader {
  ShelfReader(std::vector<BookImage> book, std::string_view key_list, uint8_t video_mode = colour_video_mode)
      : volumes(std::move(book)),
        shelf(volumes),
        console(testing::keys(key_list), video_mode),
        ctx{shelf.shown(), console, ports, save_area} {
    ctx.shelf = shelf.for_reader();
  }
  std::vector<BookImage> volumes;
  VolumeShelf shelf;
  ScriptedConsole console;
  FakePorts ports;
  SaveArea save_area;
  Context ctx;

  bool run(std::string_view tail = "", const ReadingPlace* place = nullptr) {
    run_reader(ctx, tail, place);
    return !console.closed();
  }
  std::string row(int r) const { return cells_text(console.screen(), r, 0, screen_columns); }
  std::string text_rows() const {
    std::string out;
    for (int r = 2; r < 24; ++r) out += row(r) + "\n";
    return out;
  }
  // The characters of the frame's inside drawn in the index bar's colour: a match shown.
  std::string painted() const {
    std::string out;
    for (int r = 2; r < 24; ++r)
      for (int c = 1; c < 79; ++c)
        if (console.screen().attr_at(cell_offset(r, c)) == ctx.image.colour(4))
          out += stored_chars(console.screen(), r, c, 1);
    return out;
  }
  unsigned volume() const { return shelf.shown_volume() + 1; }
  const ProgramImage& image() const { return ctx.image; }
};

// Volume `number` of `count`: chapter c (from 1) of it reads "vV cC lL" on each line,
// with `extra` lines added where given.
struct ChapterLines {
  unsigned lines;
  std::vector<std::pair<unsigned, std::string>> extra = {};  // (line from 0, text)
};

BookImage volume(unsigned number, unsigned count, const std::vector<ChapterLines>& chapters) {
  BookImage head = default_image_head();
  set_title(head, bytes_of(" Doc (" + std::to_string(number) + "/" + std::to_string(count) + ") "));
  head.set_byte(Field::display_flags, 0);
  set_volume_mark(head, {0x1234, static_cast<uint8_t>(number), static_cast<uint8_t>(count)});
  std::vector<BookChapter> book;
  for (size_t c = 0; c < chapters.size(); ++c) {
    BookChapter ch{bytes_of("Piece " + std::to_string(number) + "." + std::to_string(c + 1)), {}};
    for (unsigned l = 0; l < chapters[c].lines; ++l) {
      std::string text = "v" + std::to_string(number) + " c" + std::to_string(c + 1) + " l" + std::to_string(l + 1);
      for (const auto& [at, more] : chapters[c].extra)
        if (at == l) text += " " + more;
      ch.lines.push_back(bytes_of(text));
    }
    book.push_back(std::move(ch));
  }
  WrittenImage written = write_image(head, book);
  EXPECT_EQ(written.error, "");
  return BookImage(std::move(written.value));
}

// 25 chapters (more than the index's page of 22), then 2, then 3: 30 in all. Chapters of
// 30 lines scroll; "needle" stands only in the last volume, "thread" in the first and the
// last, "knot" in the second.
std::vector<BookImage> three_volumes() {
  std::vector<ChapterLines> first(25, ChapterLines{5});
  first[1] = {30, {{12, "thread"}}};
  return {volume(1, 3, first),
          volume(2, 3, {{30}, {30, {{20, "knot"}}}}),
          volume(3, 3, {{30, {{3, "thread"}}}, {30, {{16, "needle"}}}, {4}})};
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Place {
  unsigned volume;    // from 1
  unsigned number;    // through the whole document
  std::string first;  // the first text row
};

void expect_chapter(const ShelfReader& r, const Place& want, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(r.volume(), want.volume);
  EXPECT_TRUE(contains(r.row(0), "Doc (" + std::to_string(want.volume) + "/3)")) << r.row(0);
  EXPECT_TRUE(contains(r.row(0), "Chapter " + std::to_string(want.number) + " ")) << r.row(0);
  EXPECT_TRUE(contains(r.row(2), want.first)) << r.row(2);
}

// A start at a chapter, keys typed, and the chapter they leave the reader in.
struct KeysCase {
  const char* tail;
  const char* keys;
  Place shown;
};

void expect_each(const std::vector<KeysCase>& cases) {
  for (const KeysCase& c : cases) {
    ShelfReader r(three_volumes(), c.keys);
    EXPECT_FALSE(r.run(c.tail));
    expect_chapter(r, c.shown, std::string(c.tail) + " then " + c.keys);
  }
}

TEST(Volumes, LeftAndRightGoOnAcrossTheEndsOfAVolume) {
  expect_each({
      {"25", "Right", {2, 26, "v2 c1 l1 "}},
      {"26", "Left", {1, 25, "v1 c25 l1 "}},
      {"25", "Right,Right,Right", {3, 28, "v3 c1 l1 "}},
      {"30", "Left*5", {1, 25, "v1 c25 l1 "}},
      {"26", "Down*3,Right,Left", {2, 26, "v2 c1 l1 "}},  // a chapter opens at its top
      // At the document's two ends the chapter shows again from its first line.
      {"30", "Right", {3, 30, "v3 c3 l1 "}},
      {"1", "Left", {1, 1, "v1 c1 l1 "}},
      {"24", "Right", {1, 25, "v1 c25 l1 "}},  // inside a volume as in one image
      {"1", "Right*1000,Left*1000,Right*27", {3, 28, "v3 c1 l1 "}},  // crossings leave nothing behind
  });
}

TEST(Volumes, ChaptersAreNumberedThroughTheWholeDocument) {
  expect_each({
      {"26", "", {2, 26, "v2 c1 l1 "}},
      {"29", "", {3, 29, "v3 c2 l1 "}},
      {"500", "", {3, 30, "v3 c3 l1 "}},  // past the last: the last
      {"1", "2,7,Enter", {2, 27, "v2 c2 l1 "}},
      {"29", "1,2,Enter", {1, 12, "v1 c12 l1 "}},
      {"1", "9,9,9,Enter", {3, 30, "v3 c3 l1 "}},
  });
}

// The index of a book of several volumes is one list of every chapter: a start at a
// chapter, keys typed, and the page they leave.
TEST(Volumes, TheIndexIsOneListThroughEveryVolume) {
  struct Case {
    const char* what;
    const char* tail;
    const char* keys;
    unsigned volume;      // shown, from 1
    const char* first;    // the page's first row
    int bar;              // the screen row of the bar
    const char* on_bar;
    const char* last;     // the last row with a subject, none where empty
  } cases[] = {
      {"a volume's index runs on into the next", "26", "Enter", 2, "26 Piece 2.1", 2, "26 Piece 2.1", "30 Piece 3.3"},
      {"Down past a volume's last subject", "1", "Enter,PgDn,Down*3", 2, " 5 Piece 1.5", 23, "26 Piece 2.1",
       "26 Piece 2.1"},
      {"PgDn crosses", "20", "Enter,PgDn", 3, "20 Piece 1.20", 12, "30 Piece 3.3", "30 Piece 3.3"},
      {"Up before a volume's first subject", "26", "Enter,Up", 1, "25 Piece 1.25", 2, "25 Piece 1.25",
       "30 Piece 3.3"},
      {"PgUp crosses back", "28", "Enter,PgUp", 1, " 6 Piece 1.6", 2, " 6 Piece 1.6", "27 Piece 2.2"},
      {"End selects the book's last chapter", "1", "Enter,End", 3, " 9 Piece 1.9", 23, "30 Piece 3.3",
       "30 Piece 3.3"},
      {"Home the book's first", "30", "Enter,Home", 1, " 1 Piece 1.1", 2, " 1 Piece 1.1", "22 Piece 1.22"},
      {"within one volume as in one image", "1", "Enter,Down*3", 1, " 1 Piece 1.1", 5, " 4 Piece 1.4",
       "22 Piece 1.22"},
      {"the chapter view keeps the page", "1", "Enter,End,Up*2,Enter,Enter", 3, " 9 Piece 1.9", 21,
       "28 Piece 3.1", "30 Piece 3.3"},
      {"Right moves the bar as Down does", "25", "Right,Enter", 2, "25 Piece 1.25", 3, "26 Piece 2.1",
       "30 Piece 3.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.tail + " then " + c.keys);
    ShelfReader r(three_volumes(), c.keys);
    EXPECT_FALSE(r.run(c.tail));
    EXPECT_EQ(r.volume(), c.volume);
    EXPECT_TRUE(contains(r.row(0), "Doc (" + std::to_string(c.volume) + "/3)")) << r.row(0);
    EXPECT_TRUE(contains(r.row(2), c.first)) << r.row(2);
    for (int row = 2; row < 24; ++row) {
      const bool on_bar = r.console.screen().attr_at(cell_offset(row, 4)) == r.image().colour(4);
      EXPECT_EQ(on_bar, row == c.bar) << row;
    }
    EXPECT_TRUE(contains(r.row(c.bar), c.on_bar)) << r.row(c.bar);
    int last = 2;
    while (last < 23 && contains(r.row(last + 1), "Piece")) ++last;
    EXPECT_TRUE(contains(r.row(last), c.last)) << r.row(last);
    // The shown volume's own fields name the chapter on the bar.
    const std::string on_bar = c.on_bar;
    const unsigned number = static_cast<unsigned>(std::stoul(on_bar.substr(0, 2)));
    const unsigned before[] = {0, 25, 27};
    EXPECT_EQ(selected_chapter(r.image()) + before[c.volume - 1] + 1, number);
  }
}

std::string find(const std::string& word) {
  std::string keys = "/";
  for (char ch : word) keys += std::string(",") + ch;
  return keys + ",Enter";
}

TEST(Volumes, FindSearchesEveryVolumeAndGoesRoundAtTheEndOfTheLast) {
  struct Case {
    const char* what;
    const char* tail;
    std::string keys;
    Place shown;
    const char* painted;
  } cases[] = {
      {"a word of the last volume only, from the first", "1", find("needle"), {3, 29, "v3 c2 l9 "}, "needle"},
      {"from the index of the first", "0", find("needle"), {3, 29, "v3 c2 l9 "}, "needle"},
      {"on from the last volume round to the second", "29", find("knot"), {2, 27, "v2 c2 l9 "}, "knot"},
      {"n on from the last volume round to the first", "28", find("thread") + ",n", {1, 2, "v1 c2 l9 "}, "thread"},
      {"n round the whole document to the one match", "1", find("needle") + ",n", {3, 29, "v3 c2 l9 "}, "needle"},
      {"N back over a volume into the first", "28", find("thread") + ",N", {1, 2, "v1 c2 l9 "}, "thread"},
      {"N round from the first volume to the last", "2", "Down*12," + find("thread") + ",N",
       {3, 28, "v3 c1 l4 "}, "thread"},
  };
  for (const Case& c : cases) {
    ShelfReader r(three_volumes(), c.keys);
    EXPECT_FALSE(r.run(c.tail));
    expect_chapter(r, c.shown, c.what);
    EXPECT_EQ(r.painted(), c.painted) << c.what;
  }
}

TEST(Volumes, AMissInEveryVolumeKeepsThePlace) {
  ShelfReader r(three_volumes(), "Down*2," + find("absent"));
  EXPECT_FALSE(r.run("27"));
  EXPECT_TRUE(contains(r.text_rows(), "Not found")) << r.text_rows();
  EXPECT_EQ(r.console.bells(), 1u);
  EXPECT_EQ(r.volume(), 2u);
  EXPECT_EQ(r.image().word(Field::chapter_top), 2);
}

// The user's screen is taken once and given back once, however many volumes the run
// went through, and the run's choices (the printout's among them) go along.
TEST(Volumes, StartUpAndExitHappenOncePerRun) {
  ScreenMemory::Bytes user{};
  for (size_t k = 0; k < user.size(); k += 2) {
    user[k] = static_cast<uint8_t>('a' + k / 2 % 26);
    user[k + 1] = 0x1F;
  }
  ShelfReader r(three_volumes(), "Right,p,f,Esc,Right,Right,Left,Left,Left,Esc");
  r.console.set_user_screen(user, 0x0C05, 0x0D0E);
  EXPECT_TRUE(r.run("25"));
  EXPECT_EQ(r.console.screen().bytes(), user);
  EXPECT_EQ(r.console.cursor_pos(), 0x0C05);
  EXPECT_EQ(r.console.cursor_shape(), 0x0D0E);
  EXPECT_EQ(r.volume(), 1u);
  EXPECT_EQ(r.image().byte(Field::form_feeds), 1 - volume(1, 3, {{1}}).byte(Field::form_feeds));
}

TEST(Volumes, AMonochromeScreenKeepsItsColoursInEveryVolume) {
  std::vector<BookImage> book = three_volumes();
  const uint8_t mono_text = book[1].field_bytes(Field::mono_colours)[1];
  ASSERT_NE(mono_text, book[1].colour(1));
  ShelfReader r(std::move(book), "Right", mono_video_mode);
  EXPECT_FALSE(r.run("25"));
  EXPECT_EQ(r.volume(), 2u);
  EXPECT_EQ(r.console.screen().attr_at(cell_offset(2, 1)), mono_text);
}

TEST(Volumes, TheReaderOpensAtAPlaceGivenIt) {
  struct Case {
    const char* what;
    const char* tail;
    ReadingPlace place;
    Place shown;
    unsigned top;
  } cases[] = {
      {"a chapter in the second volume, its top line", "", {1, true, 1, 1, 7}, {2, 27, "v2 c2 l8 "}, 7},
      {"a top line past the last page: the last page", "", {2, true, 1, 1, 900}, {3, 29, "v3 c2 l9 "}, 8},
      {"a chapter number in the tail wins", "26", {2, true, 1, 1, 7}, {2, 26, "v2 c1 l1 "}, 0},
      {"a volume the book lacks: as the book says", "", {3, true, 0, 1, 7}, {1, 1, "v1 c1 l1 "}, 0},
      {"a row off the page: as the book says", "", {0, true, 0, 23, 0}, {1, 1, "v1 c1 l1 "}, 0},
      {"a chapter the volume lacks: as the book says", "", {1, true, 1, 2, 0}, {1, 1, "v1 c1 l1 "}, 0},
  };
  for (const Case& c : cases) {
    ShelfReader r(three_volumes(), "");
    EXPECT_FALSE(r.run(c.tail, &c.place));
    expect_chapter(r, c.shown, c.what);
    EXPECT_EQ(r.image().word(Field::chapter_top), c.top) << c.what;
  }
  ShelfReader index(three_volumes(), "");
  ReadingPlace in_index{0, false, 3, 22, 0};
  EXPECT_FALSE(index.run("", &in_index));
  EXPECT_TRUE(contains(index.row(23), "25 Piece 1.25")) << index.row(23);
  EXPECT_EQ(index.console.screen().attr_at(cell_offset(23, 4)), index.image().colour(4));
}

TEST(Volumes, ThePlaceLeftIsTheVolumeViewSelectionAndTopLine) {
  ShelfReader r(three_volumes(), "Right,Down*3,Right,Down*4,Esc");
  EXPECT_TRUE(r.run("25"));
  ReadingPlace left = reading_place(r.ctx);
  EXPECT_EQ(left.volume, 1u);
  EXPECT_TRUE(left.in_chapter_view);
  EXPECT_EQ(left.index_top, 0);
  EXPECT_EQ(left.selection_row, 2);
  EXPECT_EQ(left.chapter_top, 4);
}

// One volume takes no shelf: the reader runs it as the image alone.
// A printout of all chapters prints every volume's, each chapter headed with its number
// through the book; a printout of this chapter, its number too.
TEST(Volumes, APrintoutNumbersItsChaptersThroughTheBook) {
  auto printed = [](std::string_view keys, bool all) {
    ShelfReader r(three_volumes(), keys);
    r.ctx.image.set_byte(Field::print_enabled, 1);
    r.ctx.image.set_byte(Field::print_all, all ? 1 : 0);
    r.run("27");  // the second chapter of the second volume
    return r.ports.text(0);
  };
  const std::string whole = printed("P,Enter", true);
  size_t at = 0;
  for (unsigned n = 1; n <= 30; ++n) {
    const size_t heading = whole.find("Chapter " + std::to_string(n) + "\r\n", at);
    ASSERT_NE(heading, std::string::npos) << n;
    at = heading;
  }
  EXPECT_TRUE(contains(whole, "v1 c1 l1\r\n") && contains(whole, "v3 c3 l4\r\n"));
  const std::string one = printed("P,Enter", false);
  EXPECT_TRUE(contains(one, "Chapter 27\r\n")) << one;
  EXPECT_TRUE(contains(one, "v2 c2 l21 knot\r\n")) << one;
  EXPECT_FALSE(contains(one, "v2 c1 l1"));
}

TEST(Volumes, ABookOfOneVolumeHasNoShelf) {
  std::vector<BookImage> one{volume(1, 1, {{30}, {30}})};
  VolumeShelf shelf(one);
  EXPECT_EQ(shelf.for_reader(), nullptr);
  std::vector<BookImage> two{volume(1, 2, {{3}}), volume(2, 2, {{3}})};
  VolumeShelf both(two);
  EXPECT_EQ(both.for_reader(), &both);
}

// A real document too large for one image, split as quire-bind splits it.
std::vector<BookImage> volumes_of_markdown(const std::string& text, const std::string& name) {
  BookSource source = read_book_source(SourceKind::markdown, text, name, {});
  std::vector<BookImage> out;
  for (const BookSource& v : split_volumes(source)) {
    BuiltBook built = build_book(v);
    EXPECT_TRUE(built.problems.empty()) << built.problems.front().message;
    out.emplace_back(std::move(built.image));
  }
  return out;
}

// fs.md where Debian's Node.js documentation has it, else Markdown of the same size:
// sections of prose, each with a word of its own.
std::string large_markdown() {
  std::ifstream in("/usr/share/doc/nodejs/api/fs.md", std::ios::binary);
  if (in) {
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string md = "# File system\n\n";
  for (int k = 1; md.size() < 262000; ++k) {
    md += "## Section " + std::to_string(k) + "\n\n";
    for (int p = 0; p < 8; ++p)
      md += "Paragraph " + std::to_string(p) + " of section " + std::to_string(k) +
            " says what the call does, when it fails and what it gives back to its caller.\n\n";
  }
  return md + "## Last words\n\nzyzzogeton\n";
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string bytes_text(const ProgramImage& image) {
  return lower(std::string(image.bytes().begin(), image.bytes().end()));
}

// A word of letters, as long as words come, that the last volume holds and no other.
std::string word_of_last_volume(const std::vector<BookImage>& book) {
  std::string others;
  for (size_t v = 0; v + 1 < book.size(); ++v) others += bytes_text(book[v]);
  const std::string last = bytes_text(book.back());
  std::string best;
  for (size_t k = 0; k < last.size();) {
    size_t end = k;
    while (end < last.size() && last[end] >= 'a' && last[end] <= 'z') ++end;
    std::string word = last.substr(k, end - k);
    if (word.size() > best.size() && word.size() <= 30 && others.find(word) == std::string::npos) best = word;
    k = end == k ? k + 1 : end;
  }
  return best;
}

TEST(Volumes, ALargeMarkdownDocumentReadsAsOneBook) {
  std::vector<BookImage> book = volumes_of_markdown(large_markdown(), "fs.md");
  ASSERT_GE(book.size(), 2u);
  const unsigned first_count = book[0].word(Field::chapter_count);
  const std::string volumes = std::to_string(book.size());

  // Right on the first volume's last chapter opens the second volume's first, whose
  // number goes on from the first volume's last, in the chapter view and the index.
  ShelfReader right(book, "Right");
  EXPECT_FALSE(right.run(std::to_string(first_count)));
  EXPECT_EQ(right.volume(), 2u);
  EXPECT_TRUE(contains(right.row(0), "(2/" + volumes + ")")) << right.row(0);
  ShelfReader index(book, "Right,Enter");
  EXPECT_FALSE(index.run(std::to_string(first_count)));
  EXPECT_TRUE(contains(index.row(2), " " + std::to_string(first_count) + " ")) << index.row(2);
  EXPECT_TRUE(contains(index.row(3), " " + std::to_string(first_count + 1) + " ")) << index.row(3);

  // Find, started in the first volume, of a word only the last one holds.
  const std::string word = word_of_last_volume(book);
  ASSERT_GE(word.size(), 4u);
  ShelfReader found(book, find(word));
  EXPECT_FALSE(found.run("1"));
  EXPECT_EQ(found.volume(), book.size());
  EXPECT_TRUE(contains(found.row(0), "(" + volumes + "/" + volumes + ")")) << found.row(0);
  ASSERT_TRUE(found.ctx.find.match);
  EXPECT_EQ(found.ctx.find.match->cells, word.size());
  EXPECT_TRUE(contains(lower(found.painted()), word)) << found.text_rows();
}

}  // namespace
}  // namespace quire
