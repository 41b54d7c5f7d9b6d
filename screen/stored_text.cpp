/*
 * Sorts the byte after a # into an effect, applies that effect to an attribute, and measures a
 * stored string by walking it to its NUL with the same item reader that drawing uses.
 */
#include "screen/stored_text.h"

namespace quire {

namespace {

using namespace encoding;

uint8_t upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c & ~0x20) : c; }

}  // namespace

CodeEffect markup_code_effect(uint8_t code) {
  uint8_t u = upper(code);
  if (u >= '0' && u <= '9') return CodeEffect::colour;
  if (u == 'B') return CodeEffect::bright;
  if (u == 'F') return CodeEffect::blink;
  return CodeEffect::shows;
}

// A lower-case b fails the first test, since upper turns 0x62 into 0x42, while digits pass through
// upper unchanged.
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
    // Characters that show as themselves, most of a line, are a cell each.
    out.cells += static_cast<unsigned>(take_plain_characters(t, t.bytes.size(), [](size_t, uint8_t) {}));
    // In a markup string, ~ and 0xE0 to 0xE8 also stop the plain scan, but come back here as
    // characters of one cell.
    StoredItem item = take_item(t, e);
    if (item.kind == StoredItem::Kind::end) break;
    out.open_code = out.open_code || item.open;
    if (item.kind == StoredItem::Kind::run) out.cells += item.blanks;
    if (item.kind == StoredItem::Kind::character) ++out.cells;
    // An open # carries value 0, which would otherwise count as a shown character.
    if (item.kind == StoredItem::Kind::markup && !item.open && markup_code_effect(item.value) == CodeEffect::shows) ++out.cells;
  }
  out.length = t.at - start;
  return out;
}

}  // namespace quire
