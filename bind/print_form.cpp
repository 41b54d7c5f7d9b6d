#include "bind/print_form.h"

#include <string>

namespace quire {

namespace {

constexpr uint8_t run_lead = 0xE0;

void end_line(Bytes& out) {
  out.push_back('\r');
  out.push_back('\n');
}

std::span<const uint8_t> string_at(const ProgramImage& image, size_t offset) {
  size_t end = offset;
  while (end < image.size() && image.at(end) != 0) ++end;
  return image.bytes().subspan(std::min(offset, image.size()), end - std::min(offset, image.size()));
}

}  // namespace

void append_print_form(Bytes& out, std::span<const uint8_t> stored) {
  auto at = [&](size_t k) -> uint8_t { return k < stored.size() ? stored[k] : 0; };
  for (size_t k = 0; at(k) != 0;) {
    uint8_t b = at(k++);
    if (b == '#') {
      uint8_t c = at(k);
      // Colour, bright and blink codes vanish; any other # is dropped and the byte
      // behind it goes through these same rules.
      if ((c >= '0' && c <= '9') || c == 'B' || c == 'F') ++k;
    } else if (b == run_lead) {
      uint8_t count = at(k);
      if (count == 0) break;
      ++k;
      if (count > 0x30) out.insert(out.end(), count - 0x30u, ' ');
    } else if (b > run_lead && b <= run_lead + 8) {
      out.insert(out.end(), b - run_lead, ' ');
    } else {
      out.push_back(b < 0x20 ? '_' : b);
    }
  }
}

void append_printout(Bytes& out, const ProgramImage& image, unsigned chapter, uint16_t left_margin,
                     bool form_feed) {
  const unsigned width = image.word(Field::text_width);
  auto margin = [&] { out.insert(out.end(), left_margin, ' '); };
  auto rule = [&] {
    margin();
    out.insert(out.end(), width, '=');
    end_line(out);
  };
  rule();
  margin();
  std::span<const uint8_t> title = image.field_bytes(Field::title);
  append_print_form(out, title);
  std::string heading = "   Chapter " + std::to_string(chapter + 1);
  out.insert(out.end(), heading.begin(), heading.end());
  end_line(out);
  rule();
  end_line(out);
  ChapterEntry entry = image.find_chapter(chapter);
  size_t p = entry.start;
  for (unsigned l = 0; l < entry.lines; ++l) {
    std::span<const uint8_t> line = string_at(image, p);
    margin();
    append_print_form(out, line);
    end_line(out);
    p += line.size() + 1;
  }
  if (form_feed) out.push_back(0x0C);
}

Bytes book_printout(const ProgramImage& image) {
  Bytes out;
  const unsigned count = image.word(Field::chapter_count);
  for (unsigned c = 0; c < count; ++c)
    append_printout(out, image, c, image.word(Field::left_margin), image.byte(Field::form_feeds) == 1);
  return out;
}

}  // namespace quire
