// Any bytes as plain text: a book of chapters the loader accepts, every volume of it,
// and each unpacked source builds back to the same image. The first byte chooses
// whether numbered lines begin chapters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bind/images/book_builder.h"
#include "bind/documents/plain_source.h"
#include "bind/exports/plain_unpack.h"
#include "bind/documents/source_kind.h"
#include "bind/images/volume_split.h"
#include "host/book_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static std::string why;
  static const quire::ChapterPattern numbered = quire::ChapterPattern::compile("^ *[0-9]+\\. ", why);
  quire::SourceOptions options{data[0] & 1 ? &numbered : nullptr};
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  quire::BookSource source = quire::read_book_source(quire::SourceKind::text, text, "fuzz.txt", options);
  for (const quire::BookSource& volume : quire::split_volumes(source)) {
    quire::BuiltBook built = quire::build_book(volume);
    // Text is stored as it stands: only characters without a form, or no text at all,
    // are problems.
    if (!built.problems.empty()) {
      if (!source.problems.empty() || source.chapters.empty()) return 0;
      __builtin_trap();
    }
    quire::LoadedBook book = quire::load_book_bytes(built.image);
    if (!book.error.empty()) __builtin_trap();
    quire::UnpackedBook unpacked = quire::unpack_book(book.image);
    if (!unpacked.error.empty()) __builtin_trap();
    if (quire::build_book(quire::parse_plain_source(unpacked.source)).image != built.image) __builtin_trap();
  }
  return 0;
}
