#include "bind/images/dos_executable.h"

#include <algorithm>

#include "bind/images/dos_reader.h"
#include "image/dos_segment.h"

namespace quire {

namespace {

constexpr size_t paragraph = 16;

size_t paragraphs(size_t bytes) { return (bytes + paragraph - 1) / paragraph; }

// Where DOS puts the stack, and how much it gives the program beyond what it loads, in
// paragraphs from the program segment prefix's.
struct DosStart {
  uint16_t stack_segment;  // from the load module's first paragraph, as the header has it
  uint16_t stack_pointer;
  size_t memory_end;
};

DosStart dos_start(const Bytes& module, bool carries_reader) {
  const size_t loaded = paragraphs(dos_prefix_bytes + module.size());
  if (!carries_reader)  // the whole segment, for the stack, and a screen's copy behind it
    return {0xFFF0, 0xFFFE, std::max(loaded, paragraphs(dos_segment_bytes + dos_shown_screen_bytes))};
  const DosReaderLayout reader = dos_reader_layout();
  const size_t code_end = reader.code_distance + paragraphs(reader.code_bytes);
  return {static_cast<uint16_t>(code_end - dos_prefix_bytes / paragraph), static_cast<uint16_t>(reader.start_stack),
          std::max(loaded, code_end + paragraphs(reader.start_stack))};
}

}  // namespace

Bytes dos_executable(std::span<const uint8_t> image) {
  constexpr size_t header_size = 64;
  const bool carries_reader = carries_dos_reader(image);
  Bytes module(image.begin(), image.end());
  if (carries_reader) {
    module.resize(paragraphs(module.size()) * paragraph, 0);
    std::span<const uint8_t> payload = dos_reader_payload();
    module.insert(module.end(), payload.begin(), payload.end());
  }
  const DosStart start = dos_start(module, carries_reader);
  const size_t file_size = header_size + module.size();
  Bytes out;
  out.reserve(file_size);
  out.resize(header_size, 0);
  auto word = [&](size_t at, uint16_t value) { put_word(out, at, value); };
  out[0] = 'M';
  out[1] = 'Z';
  word(0x02, static_cast<uint16_t>(file_size % 512));
  word(0x04, static_cast<uint16_t>((file_size + 511) / 512));
  word(0x06, 0);                    // no relocations
  word(0x08, header_size / 16);     // header size in paragraphs
  word(0x0A, static_cast<uint16_t>(start.memory_end - paragraphs(dos_prefix_bytes + module.size())));
  word(0x0C, 0xFFFF);               // and wanted
  word(0x0E, start.stack_segment);
  word(0x10, start.stack_pointer);
  word(0x14, 0x0100);               // IP: image offset 0
  word(0x16, 0xFFF0);               // CS: the program segment prefix's segment
  word(0x18, header_size);          // where a relocation table would start
  out.insert(out.end(), module.begin(), module.end());
  return out;
}

}  // namespace quire
