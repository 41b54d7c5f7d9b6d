// The bytes of a printout, in order, handed one at a time to a sink: the printer output
// sends each through print_char, quire-bind's text export collects them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "image/program_image.h"
#include "screen/canvas.h"
#include "screen/stored_text.h"

namespace quire {

namespace printout {

inline constexpr uint8_t cr = 0x0D, lf = 0x0A, form_feed = 0x0C;

template <class Emit>
void times(Emit& emit, uint8_t ch, unsigned count) {
  for (unsigned k = 0; k < count; ++k) emit(ch);
}

template <class Emit>
void line_end(Emit& emit) {
  emit(cr);
  emit(lf);
}

}  // namespace printout

// A stored line or the title as plain text: colour codes dropped, space runs expanded,
// a character shown through # printed as that character, ~ codes printed as they stand,
// control bytes made visible as underscores. Returns the text past the line's NUL.
template <class Emit>
Text emit_print_form(Text t, Emit&& emit) {
  using Kind = StoredItem::Kind;
  auto printable = [](uint8_t b) { return b < 0x20 ? uint8_t{'_'} : b; };
  for (;;) {
    const size_t at = t.at;
    StoredItem item = take_item(t, Encoding::text_line);
    switch (item.kind) {
      case Kind::end:
        return t;
      case Kind::run:
        printout::times(emit, ' ', item.blanks);
        break;
      case Kind::markup:
        if (!item.open && !printout_drops_code(item.value)) emit(printable(item.value));
        break;
      case Kind::attribute:
        for (size_t k = at; k < t.at; ++k) emit(t.bytes[k]);
        break;
      case Kind::character:
        emit(printable(item.value));
        break;
    }
  }
}

// Chapter i (from 0) of `book`, headed as chapter `number`, with the margin, width and
// form feed setting of `settings` (the image whose printout dialog chose them): rule,
// heading, rule, an empty line, every stored line, and the form feed when asked for.
template <class Emit>
void emit_chapter(const ProgramImage& settings, const ProgramImage& book, unsigned i, unsigned number,
                  Emit&& emit) {
  const ProgramImage& image = settings;
  const unsigned margin = image.word(Field::left_margin);
  auto rule = [&] {
    printout::times(emit, ' ', margin);
    printout::times(emit, '=', image.word(Field::text_width));
    printout::line_end(emit);
  };
  rule();
  printout::times(emit, ' ', margin);
  emit_print_form(Text{book.field_bytes(Field::title)}, emit);
  for (char c : {' ', ' ', ' ', 'C', 'h', 'a', 'p', 't', 'e', 'r', ' '}) emit(static_cast<uint8_t>(c));
  // The chapter number, most significant digit first, no padding.
  unsigned scale = 1;
  while (number / scale >= 10) scale *= 10;
  for (; scale > 0; scale /= 10) emit(static_cast<uint8_t>('0' + number / scale % 10));
  printout::line_end(emit);
  rule();
  printout::line_end(emit);
  ChapterEntry chapter = book.find_chapter(i);
  Text line = chapter_text(book, chapter.start);
  for (unsigned l = 0; l < chapter.lines; ++l) {
    printout::times(emit, ' ', margin);
    line = emit_print_form(line, emit);
    printout::line_end(emit);
  }
  if (image.byte(Field::form_feeds) == 1) emit(printout::form_feed);
}

// Chapter i (from 0) of one image, with its own settings and number.
template <class Emit>
void emit_chapter(const ProgramImage& image, unsigned i, Emit&& emit) {
  emit_chapter(image, image, i, i + 1, emit);
}

}  // namespace quire
