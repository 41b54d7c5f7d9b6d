// quire-bind's exports against the reader's own screen: for random stored lines, each
// row of the web page is the row the chapter view shows, and each printed line is the
// screen's text wherever the print form keeps what the screen shows.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "bind/exports/html_export.h"
#include "bind/exports/print_form.h"
#include "host/utf8.h"
#include "reader/reader.h"
#include "screen/cp437.h"
#include "support/random_lines.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;

struct Cell {
  uint8_t character, attr;
  bool operator==(const Cell&) const = default;
};
using Row = std::vector<Cell>;

constexpr unsigned row_cells = 78;
constexpr int first_text_row = 2;
constexpr int page_rows = 22;
constexpr uint8_t marker = '|';  // a byte the random lines never hold

// A console that keeps the screen as it stood each time the reader took a key.
class WatchedConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  KeyEvent read_key() override {
    shots.push_back(screen().bytes());
    return ScriptedConsole::read_key();
  }
  void idle() override {  // the last wait, once the keys have run out
    shots.push_back(screen().bytes());
    ScriptedConsole::idle();
  }
  std::vector<ScreenMemory::Bytes> shots;
};

// The text rows of a screen from the first one down to the row before a marker row.
std::vector<Row> rows_before_marker(const ScreenMemory::Bytes& shot) {
  std::vector<Row> rows;
  for (int r = first_text_row; r < first_text_row + page_rows; ++r) {
    Row row;
    for (int c = 1; c <= static_cast<int>(row_cells); ++c)
      row.push_back({shot[cell_offset(r, c)], shot[cell_offset(r, c) + 1u]});
    if (row[0].character == marker) break;
    rows.push_back(row);
  }
  return rows;
}

// The rows of a page's chapter block, read back from its spans and character entities.
std::vector<Row> html_rows(const std::string& html) {
  size_t from = html.find('>', html.find("<pre", html.find("<section id=\"chapter-1\">"))) + 1;
  size_t to = html.find("</pre>", from);
  std::vector<Row> rows(1);
  uint8_t attr = 0;
  const std::string_view block = std::string_view(html).substr(from, to - from);
  for (size_t k = 0; k < block.size();) {
    if (block.substr(k, 13) == "<span class=\"") {
      attr = static_cast<uint8_t>(std::stoi(std::string(block.substr(k + 14, 2)), nullptr, 16));
      k = block.find('>', k) + 1;
    } else if (block.substr(k, 7) == "</span>") {
      k += 7;
    } else if (block[k] == '\n') {
      rows.emplace_back();
      ++k;
    } else {
      char32_t c = block[k] == '&' ? U'\0' : next_utf8(block, k);
      if (c == U'\0') {
        size_t semicolon = block.find(';', k);
        std::string_view entity = block.substr(k, semicolon + 1 - k);
        c = entity == "&amp;" ? U'&' : entity == "&lt;" ? U'<' : entity == "&gt;" ? U'>' : U'"';
        k = semicolon + 1;
      }
      rows.back().push_back({cp437_from_unicode(c).value_or(0), attr});
    }
  }
  rows.pop_back();  // after the last row's line end
  return rows;
}

// The printed lines of the chapter, after its heading, margins taken off.
std::vector<std::string> printed_lines(const std::string& printout, unsigned margin) {
  std::vector<std::string> lines;
  size_t at = printout.find("\r\n\r\n") + 4;
  for (size_t end; (end = printout.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(printout.substr(at + margin, end - at - margin));
  return lines;
}

std::string trimmed(std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

bool holds_attribute_code(const Bytes& line) {
  auto hex = [](uint8_t b) { return std::isxdigit(b) != 0; };
  for (size_t k = 0; k + 2 < line.size(); ++k)
    if (line[k] == '~' && hex(line[k + 1]) && hex(line[k + 2])) return true;
  return false;
}

// A control byte shows as its glyph and prints as an underscore; codes show no cell.
std::string screen_text(const std::vector<Row>& rows) {
  std::string out;
  for (const Row& row : rows)
    for (Cell cell : row) out += static_cast<char>(cell.character < 0x20 ? '_' : cell.character);
  return trimmed(out);
}

// A book of one chapter: each line followed by a marker line, and a page of markers at
// the end so that every line can be scrolled to the top.
BookImage marked_book(const std::vector<Bytes>& lines) {
  BookChapter chapter{bytes_of("Lines"), {}};
  for (const Bytes& line : lines) {
    chapter.lines.push_back(line);
    chapter.lines.push_back(Bytes{marker});
  }
  for (int n = 0; n < page_rows; ++n) chapter.lines.push_back(Bytes{marker});
  WrittenImage written = write_image(default_image_head(), std::vector<BookChapter>{chapter});
  EXPECT_EQ(written.error, "");
  return BookImage(written.value);
}

// The screen rows of each line of a marked book, from the chapter view scrolled to it.
std::vector<std::vector<Row>> screen_groups(const ProgramImage& book, size_t lines) {
  BookImage shown = book;
  WatchedConsole console(testing::keys("Down*" + std::to_string(2 * lines)));
  testing::FakePorts ports;
  SaveArea save_area;
  Context ctx{shown, console, ports, save_area};
  run_reader(ctx, "1");
  EXPECT_TRUE(console.closed());
  EXPECT_EQ(console.shots.size(), 2 * lines + 1);
  std::vector<std::vector<Row>> groups;
  for (size_t j = 0; j < lines && 2 * j < console.shots.size(); ++j) groups.push_back(rows_before_marker(console.shots[2 * j]));
  return groups;
}

// The web page's rows of each line of a marked book, split at the marker rows.
std::vector<std::vector<Row>> page_groups(const ProgramImage& book, size_t lines) {
  std::vector<std::vector<Row>> groups(1);
  for (const Row& row : html_rows(book_html(book))) {
    if (!row.empty() && row[0].character == marker) groups.emplace_back();
    else groups.back().push_back(row);
  }
  groups.resize(lines);
  return groups;
}

Row row_of(const std::string& text, uint8_t attr = 0x17) {
  Row row;
  for (char c : text + std::string(row_cells - text.size(), ' ')) row.push_back({static_cast<uint8_t>(c), attr});
  return row;
}

// A line wider than its row, whose run is clipped at the row's end: the page once added
// a row holding the run's lost blank.
TEST(ExportsAgainstTheScreen, ARunClippedAtTheRowsEndIsClippedOnThePageToo) {
  const std::vector<Bytes> lines{bytes_of(std::string(71, 'A') + "\xE8" "CCCCC"), bytes_of(std::string(78, 'x'))};
  const BookImage book = marked_book(lines);
  const std::vector<std::vector<Row>> expected{
      {row_of(std::string(71, 'A')), row_of("CCCCC")},
      {row_of(std::string(78, 'x')), row_of("")},  // the NUL read on a row of its own
  };
  EXPECT_EQ(screen_groups(book, lines.size()), expected);
  EXPECT_EQ(page_groups(book, lines.size()), expected);
}

TEST(ExportsAgainstTheScreen, RandomLinesShowAndPrintAsTheReaderDraws) {
  testing::RandomLines random(2024);
  size_t lines_seen = 0, lines_printed_alike = 0;
  // Several books, each as many lines as one image holds.
  for (int book = 0; book < 4; ++book) {
    SCOPED_TRACE(::testing::Message() << "book " << book);
    std::vector<Bytes> lines;
    for (int n = 0; n < 800; ++n) lines.push_back(random.next(60));
    const BookImage image = marked_book(lines);
    const std::vector<std::vector<Row>> on_screen = screen_groups(image, lines.size());
    const std::vector<std::vector<Row>> on_page = page_groups(image, lines.size());
    ASSERT_EQ(on_screen.size(), lines.size());

    std::string printout;
    write_book_printout(image, [&printout](std::string_view piece) { return printout += piece, true; });
    std::vector<std::string> printed = printed_lines(printout, image.word(Field::left_margin));
    ASSERT_EQ(printed.size(), 2 * lines.size() + page_rows);

    for (size_t j = 0; j < lines.size(); ++j) {
      ASSERT_EQ(on_page[j], on_screen[j]) << "line " << j << ": " << std::string(lines[j].begin(), lines[j].end());
      ++lines_seen;
      bool fits_one_row = true;
      for (size_t r = 1; r < on_screen[j].size(); ++r)
        for (Cell cell : on_screen[j][r]) fits_one_row = fits_one_row && cell.character == ' ';
      if (!fits_one_row || holds_attribute_code(lines[j])) continue;
      EXPECT_EQ(trimmed(printed[2 * j]), screen_text(on_screen[j]))
          << "line " << j << ": " << std::string(lines[j].begin(), lines[j].end());
      ++lines_printed_alike;
    }
  }
  EXPECT_EQ(lines_seen, 3200u);
  // Most lines are compared in print too; the rest wrap or change colour with ~.
  EXPECT_GT(lines_printed_alike, 1000u);
}

}  // namespace
}  // namespace quire
