#include "screen/stored_text.h"

namespace quire {

namespace {

using namespace encoding;

int hex_value(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  return -1;
}

uint8_t upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c & ~0x20) : c; }

using Kind = StoredItem::Kind;

StoredItem character(uint8_t b) { return {Kind::character, b, 0, 1}; }

// A run's count byte below the base counts as no blanks; a NUL in its place is left to
// end the line.
StoredItem run(const Text& t) {
  uint8_t b = t.peek();
  if (b != long_run) return {Kind::run, 0, static_cast<unsigned>(b - long_run), 1};
  uint8_t count = t.peek(1);
  if (count == 0) return {Kind::run, 0, 0, 1, true};
  return {Kind::run, 0, count >= run_count_base ? count - run_count_base : 0u, 2};
}

}  // namespace

StoredItem peek_item(const Text& t, Encoding e) {
  const uint8_t b = t.peek();
  if (b == 0) return {Kind::end, 0, 0, 1};
  if (b == markup_escape) {
    uint8_t code = t.peek(1);
    if (code == 0) return {Kind::markup, 0, 0, 1, true};
    return {Kind::markup, code, 0, 2};
  }
  if (e == Encoding::markup_string) return character(b);
  if (is_run_byte(b)) return run(t);
  // A ~ is a code only with two hex digits behind it; otherwise it shows as itself.
  if (b == attribute_escape) {
    int low = hex_value(t.peek(1));
    int high = low < 0 ? -1 : hex_value(t.peek(2));
    if (high >= 0) return {Kind::attribute, static_cast<uint8_t>(high << 4 | low), 0, 3};
  }
  return character(b);
}

CodeEffect markup_code_effect(uint8_t code) {
  uint8_t u = upper(code);
  if (u >= '0' && u <= '9') return CodeEffect::colour;
  if (u == 'B') return CodeEffect::bright;
  if (u == 'F') return CodeEffect::blink;
  return CodeEffect::shows;
}

bool printout_drops_code(uint8_t code) { return code == upper(code) && markup_code_effect(code) != CodeEffect::shows; }

int apply_markup_code(const ProgramImage& image, uint8_t code, uint8_t& attr) {
  switch (markup_code_effect(code)) {
    case CodeEffect::colour: attr = image.colour(code - '0'); return -1;
    case CodeEffect::bright: attr |= 0x08; return -1;
    case CodeEffect::blink: attr |= 0x80; return -1;
    case CodeEffect::shows: break;
  }
  return code;
}

StoredExtent measure_stored(Text t, Encoding e) {
  StoredExtent out;
  const size_t start = t.at;
  for (;;) {
    StoredItem item = take_item(t, e);
    if (item.kind == Kind::end) break;
    out.open_code = out.open_code || item.open;
    if (item.kind == Kind::run) out.cells += item.blanks;
    if (item.kind == Kind::character) ++out.cells;
    if (item.kind == Kind::markup && !item.open && markup_code_effect(item.value) == CodeEffect::shows) ++out.cells;
  }
  out.length = t.at - start;
  return out;
}

}  // namespace quire
