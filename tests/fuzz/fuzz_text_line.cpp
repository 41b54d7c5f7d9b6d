// Any bytes as a chapter's text, rendered row after row from any position: every write
// stays in its row and no read passes the text. The same bytes walked item by item in
// both encodings, and printed: every walk moves on, stays in the text and ends at the
// same NUL.
#include <cstddef>
#include <cstdint>

#include "bind/images/image_head.h"
#include "print/printout_layout.h"
#include "screen/stored_text.h"
#include "screen/text_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const quire::BookImage image = quire::default_image_head();
  quire::ScreenMemory screen;
  quire::Canvas canvas{screen, image};
  auto pos = static_cast<quire::ScreenOffset>((data[0] | data[1] << 8) & 0x0FFF);
  quire::Text text{{data + 2, size - 2}, 0};
  for (int row = 0; row < 30 && text.at <= text.bytes.size(); ++row) {
    quire::ScreenMemory::Bytes before = screen.bytes();
    quire::TextLineResult r = quire::render_text_line(canvas, pos, text);
    size_t row_start = pos - pos % quire::row_bytes;
    for (size_t k = 0; k < quire::screen_bytes; ++k)
      if ((k < row_start || k >= row_start + quire::row_bytes) && before[k] != screen.bytes()[k])
        __builtin_trap();
    if (r.next.at < text.at || r.next.at > text.bytes.size() + 1) __builtin_trap();
    text = r.next;
    pos = r.next_row;
  }
  const quire::Text whole{{data + 2, size - 2}, 0};
  for (quire::Encoding e : {quire::Encoding::markup_string, quire::Encoding::text_line}) {
    quire::Text t = whole;
    for (;;) {
      size_t at = t.at;
      quire::StoredItem item = quire::take_item(t, e);
      if (t.at <= at || t.at > whole.bytes.size() + 1) __builtin_trap();
      if (item.kind == quire::StoredItem::Kind::end) break;
    }
    if (quire::measure_stored(whole, e).length != t.at) __builtin_trap();
  }
  quire::Text after = quire::emit_print_form(whole, [](uint8_t) {});
  if (after.at != quire::measure_stored(whole, quire::Encoding::text_line).length) __builtin_trap();
  return 0;
}
