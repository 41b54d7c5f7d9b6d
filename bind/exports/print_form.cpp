#include "bind/exports/print_form.h"

#include <string>

#include "host/utf8.h"
#include "print/printout_layout.h"
#include "screen/code_page.h"

namespace quire {

namespace {

constexpr size_t piece_size = 64 * 1024;

struct WritingFailed {};

// Every chapter's printout, byte by byte, to `emit`.
template <class Emit>
bool write_printout_through(const ProgramImage& image, const ByteWriter& write, Emit&& emit_into) {
  std::string piece;
  piece.reserve(piece_size);
  // The layout has no way to stop early, as the printer's stop key is checked byte by
  // byte; an output that fails ends it from inside.
  auto emit = [&](uint8_t b) {
    emit_into(piece, b);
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

}  // namespace

void append_print_form(Bytes& out, std::span<const uint8_t> stored) {
  emit_print_form(Text{stored}, [&out](uint8_t b) { out.push_back(b); });
}

bool write_book_printout(const ProgramImage& image, const ByteWriter& write) {
  return write_printout_through(image, write, [](std::string& out, uint8_t b) { out.push_back(static_cast<char>(b)); });
}

bool write_book_text(const ProgramImage& image, const ByteWriter& write) {
  const CodePage page = book_code_page(image);
  return write_printout_through(image, write, [page](std::string& out, uint8_t b) {
    if (b == printout::cr) return;  // the LF behind it ends the line
    if (b == printout::lf || b == printout::form_feed) out.push_back(static_cast<char>(b));
    else append_utf8(out, code_page_glyph(page, b));
  });
}

}  // namespace quire
