// Any bytes as a plain book source: the parser and the builder report problems or give
// a book the loader accepts, and its unpacked source builds back to the same image.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bind/images/book_builder.h"
#include "bind/documents/plain_source.h"
#include "bind/exports/plain_unpack.h"
#include "host/book_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  quire::BuiltBook built = quire::build_book(quire::parse_plain_source(source));
  if (!built.problems.empty()) return 0;
  quire::LoadedBook book = quire::load_book_bytes(built.image);
  if (!book.error.empty()) __builtin_trap();
  quire::UnpackedBook unpacked = quire::unpack_book(book.image);
  if (!unpacked.error.empty()) __builtin_trap();
  quire::BuiltBook again = quire::build_book(quire::parse_plain_source(unpacked.source));
  if (again.image != built.image) __builtin_trap();
  return 0;
}
