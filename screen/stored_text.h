// The one reader of the encoding of stored strings. A book stores two kinds: markup
// strings (the title, help lines, labels), whose only codes are # and a byte, and
// chapter text lines, which add space runs (0xE1 to 0xE8, or 0xE0 and a count byte) and
// ~ attribute codes. Everything that draws, prints, exports, checks or unpacks stored
// bytes walks them here, item by item, so that all of them read the same bytes alike.
#pragma once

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

// The item at `t`, `t` left where it is.
StoredItem peek_item(const Text& t, Encoding e);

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
