// Any bytes as a book file: the loader either refuses them with a message or gives an
// image whose lookups stay inside it.
#include <cstddef>
#include <cstdint>

#include "host/book_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quire::LoadedBook book = quire::load_book_bytes({data, size});
  if (!book.error.empty()) return 0;
  const quire::ProgramImage& image = book.image;
  unsigned count = image.word(quire::Field::chapter_count);
  for (unsigned i = 0; i < count; ++i) {
    quire::ChapterEntry entry = image.find_chapter(i);
    if (entry.start >= image.size()) __builtin_trap();
    if (image.find_subject(i) > image.size()) __builtin_trap();
  }
  return 0;
}
