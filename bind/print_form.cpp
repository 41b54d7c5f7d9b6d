#include "bind/print_form.h"

#include "print/printout_layout.h"

namespace quire {

void append_print_form(Bytes& out, std::span<const uint8_t> stored) {
  emit_print_form(Text{stored}, [&out](uint8_t b) { out.push_back(b); });
}

Bytes book_printout(const ProgramImage& image) {
  Bytes out;
  const unsigned count = image.word(Field::chapter_count);
  for (unsigned c = 0; c < count; ++c) emit_chapter(image, c, [&out](uint8_t b) { out.push_back(b); });
  return out;
}

}  // namespace quire
