// Any bytes as an HTML page: problems are reported, or the book built from it is one the
// loader accepts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bind/documents/html_source.h"
#include "bind/images/book_builder.h"
#include "host/book_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  quire::BuiltBook built = quire::build_book(quire::parse_html_source(source, {}));
  if (!built.problems.empty()) return 0;
  if (!quire::load_book_bytes(built.image).error.empty()) __builtin_trap();
  return 0;
}
