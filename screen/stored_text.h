// The one reader of the encoding of stored strings. A book stores two kinds: markup
// strings (the title, help lines, labels), whose only codes are # and a byte, and
// chapter text lines, which add space runs (0xE1 to 0xE8, or 0xE0 and a count byte) and
// ~ attribute codes. Everything that draws, prints, exports, checks or unpacks stored
// bytes walks them here, item by item, so that all of them read the same bytes alike.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "image/program_image.h"
#include "screen/canvas.h"

namespace quire {

namespace encoding {

inline constexpr uint8_t markup_escape = '#';
inline constexpr uint8_t attribute_escape = '~';
inline constexpr uint8_t long_run = 0xE0;        // followed by a count byte
inline constexpr uint8_t longest_short_run = 8;  // 0xE1 ... 0xE8
inline constexpr uint8_t run_count_base = 0x30;  // the count byte of a run of no blanks
inline constexpr unsigned longest_long_run = 0xFF - run_count_base;

constexpr bool is_run_byte(uint8_t b) { return b >= long_run && b <= long_run + longest_short_run; }

}  // namespace encoding

enum class Encoding {
  markup_string,  // # codes only
  text_line,      // # codes, space runs and ~ codes
};

struct StoredItem {
  enum class Kind { end, run, markup, attribute, character };
  Kind kind;
  uint8_t value = 0;    // character: its byte; markup: the code's byte as stored;
                        // attribute: the attribute it sets
  unsigned blanks = 0;  // run: how many
  size_t length = 0;    // the bytes the item takes (the end's NUL included)
  // A # or 0xE0 right before the NUL: it takes no second byte, so the NUL still ends
  // the string. Such an item shows nothing.
  bool open = false;
};

namespace stored_detail {

inline int hex_value(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  return -1;
}

// A run's count byte below the base counts as no blanks; a NUL in its place is left to
// end the line.
inline StoredItem run(const Text& t) {
  using Kind = StoredItem::Kind;
  uint8_t b = t.peek();
  if (b != encoding::long_run) return {Kind::run, 0, static_cast<unsigned>(b - encoding::long_run), 1};
  uint8_t count = t.peek(1);
  if (count == 0) return {Kind::run, 0, 0, 1, true};
  return {Kind::run, 0, count >= encoding::run_count_base ? count - encoding::run_count_base : 0u, 2};
}

}  // namespace stored_detail

// The item at `t`, `t` left where it is. Inline: every drawn cell of a chapter passes here.
inline StoredItem peek_item(const Text& t, Encoding e) {
  using Kind = StoredItem::Kind;
  const uint8_t b = t.peek();
  if (b == 0) return {Kind::end, 0, 0, 1};
  if (b == encoding::markup_escape) {
    uint8_t code = t.peek(1);
    if (code == 0) return {Kind::markup, 0, 0, 1, true};
    return {Kind::markup, code, 0, 2};
  }
  if (e == Encoding::markup_string) return {Kind::character, b, 0, 1};
  if (encoding::is_run_byte(b)) return stored_detail::run(t);
  // A ~ is a code only with two hex digits behind it; otherwise it shows as itself.
  if (b == encoding::attribute_escape) {
    int low = stored_detail::hex_value(t.peek(1));
    int high = low < 0 ? -1 : stored_detail::hex_value(t.peek(2));
    if (high >= 0) return {Kind::attribute, static_cast<uint8_t>(high << 4 | low), 0, 3};
  }
  return {Kind::character, b, 0, 1};
}

// Takes the characters from `t` on, at most `most`, that show as themselves in a text
// line (each the item peek_item would read), handing each to `show(k, byte)`; returns
// how many. A row copies them so, without reading them item by item.
inline constexpr std::array<bool, 256> plain_text_bytes = [] {
  std::array<bool, 256> plain{};
  for (unsigned b = 0; b < 256; ++b)
    plain[b] = b != 0 && b != encoding::markup_escape && b != encoding::attribute_escape &&
               !encoding::is_run_byte(static_cast<uint8_t>(b));
  return plain;
}();

template <typename Show>
inline size_t take_plain_characters(Text& t, size_t most, Show&& show) {
  if (t.at >= t.bytes.size()) return 0;
  const uint8_t* from = t.bytes.data() + t.at;
  const size_t limit = std::min(most, t.bytes.size() - t.at);
  size_t n = 0;
  while (n < limit && plain_text_bytes[from[n]]) {
    show(n, from[n]);
    ++n;
  }
  t.at += n;
  return n;
}

inline StoredItem take_item(Text& t, Encoding e) {
  StoredItem item = peek_item(t, e);
  t.at += item.length;
  return item;
}

// What the byte after a # does, as the screen reads it (letters in either case).
enum class CodeEffect { colour, bright, blink, shows };
CodeEffect markup_code_effect(uint8_t code);

// The printout leaves out only B, F and the digits as stored: a lower-case b or f is
// printed as the letter it is.
bool printout_drops_code(uint8_t code);

// The code applied to `attr`: the character it shows, or -1 when it only changed the
// attribute.
int apply_markup_code(const ProgramImage& image, uint8_t code, uint8_t& attr);

struct StoredExtent {
  unsigned cells = 0;       // characters and run blanks, codes left out
  bool open_code = false;   // a # or 0xE0 right before the NUL
  size_t length = 0;        // up to and past the NUL
};

// The cells a string fills before any row break.
StoredExtent measure_stored(Text t, Encoding e);

}  // namespace quire
