// Any markup string at any position, with any attribute and limit, as a string and as a
// panel: the writers stay inside the screen and the string.
#include <cstddef>
#include <cstdint>

#include "bind/images/image_head.h"
#include "screen/draw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static const quire::BookImage image = quire::default_image_head();
  quire::ScreenMemory screen;
  quire::Canvas canvas{screen, image};
  auto pos = static_cast<quire::ScreenOffset>(data[0] | data[1] << 8);
  uint8_t attr = data[2];
  unsigned limit = data[3];
  quire::Text text{{data + 4, size - 4}, 0};
  quire::MarkupResult r = quire::write_markup(canvas, pos, text, attr, limit);
  if (r.next.at > text.bytes.size() + 1) __builtin_trap();
  r = quire::write_panel(canvas, pos, text, attr);
  if (r.next.at > text.bytes.size() + 1) __builtin_trap();
  quire::write_number_rtl(screen, pos, static_cast<uint16_t>(limit * 257));
  quire::draw_box(canvas, pos, data[2], data[3], attr);
  return 0;
}
