#include "screen/text_line.h"

#include <algorithm>

#include "screen/draw.h"

namespace quire {

namespace {

constexpr uint8_t markup_escape = '#';
constexpr uint8_t attr_escape = '~';
constexpr uint8_t long_run = 0xE0;  // followed by a count byte from '0' upward
constexpr uint8_t last_short_run = 0xE8;
constexpr uint8_t run_count_base = 0x30;

int hex_value(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  return -1;
}

// The row being drawn: where the next cell goes, how many are left, in what colour.
struct Row {
  Canvas c;
  ScreenOffset pos;
  unsigned cells_left;
  uint8_t attr;

  void put(uint8_t ch) {
    c.screen.put_cell(pos, ch, attr);
    pos = static_cast<ScreenOffset>(pos + 2);
    --cells_left;
  }
  // A run wider than what is left is cut at the row's end.
  void blanks(unsigned n) {
    for (n = std::min(n, cells_left); n > 0; --n) put(' ');
  }
};

// What the next bytes of a line are, read without moving past them.
enum class Token { end, run, markup, attribute, character };

Token classify(const Text& t) {
  uint8_t b = t.peek();
  if (b == 0) return Token::end;
  if (b == long_run || (b > long_run && b <= last_short_run)) return Token::run;
  if (b == markup_escape) return Token::markup;
  // A ~ is a code only with two hex digits behind it; otherwise it shows as itself.
  if (b == attr_escape && hex_value(t.peek(1)) >= 0 && hex_value(t.peek(2)) >= 0)
    return Token::attribute;
  return Token::character;
}

// A space run's blank count, the run's bytes taken. A count byte below '0' counts as no
// blanks; a NUL in the count byte's place is left to end the line.
unsigned take_run(Text& t) {
  uint8_t b = t.take();
  if (b != long_run) return b - long_run;
  uint8_t count = t.peek();
  if (count == 0) return 0;
  t.take();
  return count >= run_count_base ? count - run_count_base : 0;
}

}  // namespace

TextLineResult render_text_line(Canvas c, ScreenOffset pos, Text line) {
  pos = static_cast<ScreenOffset>(pos & ~1u);
  const ScreenOffset next_row = static_cast<ScreenOffset>(pos + row_bytes);
  unsigned to_row_end = screen_columns - (pos % row_bytes) / 2;
  Row row{c, pos, std::min<unsigned>(c.image.word(Field::text_width), to_row_end),
          c.image.colour(1)};

  for (;;) {
    Token token = classify(line);
    if (token == Token::end) {
      line.take();
      row.blanks(row.cells_left);
      break;
    }
    if (token == Token::run) {
      row.blanks(take_run(line));
      continue;
    }
    if (token == Token::attribute) {
      line.take();
      int low = hex_value(line.take());
      int high = hex_value(line.take());
      row.attr = static_cast<uint8_t>(high << 4 | low);
      continue;
    }
    // A code that shows a character needs a cell like any other character, so a full
    // row leaves it, whole, to start the next one.
    if (token == Token::markup) {
      uint8_t code = line.peek(1);
      if (code == 0) {  // a # right before the NUL: the NUL still ends the line
        line.take();
        continue;
      }
      uint8_t attr = row.attr;
      int shown = apply_markup_code(c.image, code, attr);
      if (shown < 0) {
        line.at += 2;
        row.attr = attr;
        continue;
      }
      if (row.cells_left == 0) break;
      line.at += 2;
      row.put(static_cast<uint8_t>(shown));
    } else {
      if (row.cells_left == 0) break;
      row.put(line.take());
    }
    if (row.cells_left == 0) break;
  }
  return {line, next_row};
}

}  // namespace quire
