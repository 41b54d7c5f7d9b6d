// Any bytes as an info manual: no separator, NUL or marker reaches the text, and the
// book of it, every volume, is one the loader accepts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bind/documents/info_source.h"
#include "bind/images/book_builder.h"
#include "bind/images/volume_split.h"
#include "host/book_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const quire::LaidBook laid = quire::read_info_manual(text);
  for (const quire::LaidChapter& chapter : laid.chapters)
    for (const quire::LaidLine& line : chapter.lines)
      for (const quire::LaidRun& run : line.runs)
        if (run.text.find('\x1f') != std::string::npos || run.text.find('\0') != std::string::npos) __builtin_trap();
  quire::BookSource source = quire::book_of_laid_text(laid, {"fuzz.info"});
  for (const quire::BookSource& volume : quire::split_volumes(source)) {
    quire::BuiltBook built = quire::build_book(volume);
    // Only a manual of no text at all makes no book.
    if (!built.problems.empty()) {
      if (source.chapters.empty()) return 0;
      __builtin_trap();
    }
    if (!quire::load_book_bytes(built.image).error.empty()) __builtin_trap();
  }
  return 0;
}
