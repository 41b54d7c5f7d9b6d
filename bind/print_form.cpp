#include "bind/print_form.h"

#include <string>

#include "print/printout_layout.h"

namespace quire {

namespace {

constexpr size_t piece_size = 64 * 1024;

struct WritingFailed {};

}  // namespace

void append_print_form(Bytes& out, std::span<const uint8_t> stored) {
  emit_print_form(Text{stored}, [&out](uint8_t b) { out.push_back(b); });
}

bool write_book_printout(const ProgramImage& image, const ByteWriter& write) {
  std::string piece;
  piece.reserve(piece_size);
  // The layout has no way to stop early, as the printer's stop key is checked byte by
  // byte; an output that fails ends it from inside.
  auto emit = [&](uint8_t b) {
    piece.push_back(static_cast<char>(b));
    if (piece.size() < piece_size) return;
    if (!write(piece)) throw WritingFailed{};
    piece.clear();
  };
  try {
    const unsigned count = image.word(Field::chapter_count);
    for (unsigned c = 0; c < count; ++c) emit_chapter(image, c, emit);
  } catch (const WritingFailed&) {
    return false;
  }
  return write(piece);
}

}  // namespace quire
