// Any book the loader accepts unpacks into a source that builds, without a problem, into
// a book the loader accepts and that reads the same: every screen and every printout.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>

#include "bind/images/book_builder.h"
#include "bind/documents/plain_source.h"
#include "bind/exports/plain_unpack.h"
#include "host/book_loader.h"
#include "support/book_reading.h"

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& source) {
  std::fprintf(stderr, "%s\n--- the unpacked source ---\n%s\n", what.c_str(), source.c_str());
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quire::LoadedBook book = quire::load_book_bytes({data, size});
  if (!book.error.empty()) return 0;
  quire::UnpackedBook unpacked = quire::unpack_book(book.image);
  if (!unpacked.error.empty()) fail("unpack: " + unpacked.error, unpacked.source);
  quire::BuiltBook built = quire::build_book(quire::parse_plain_source(unpacked.source));
  if (!built.problems.empty())
    fail(std::to_string(built.problems[0].line) + ": " + built.problems[0].message, unpacked.source);
  quire::BookImage rebuilt(built.image);
  if (std::string error = quire::check_image(rebuilt); !error.empty()) fail("loader: " + error, unpacked.source);
  // A book rebuilt otherwise than byte for byte says so in its source.
  auto original = book.image.bytes();
  if (!std::equal(original.begin(), original.end(), built.image.begin(), built.image.end()) &&
      !unpacked.source.starts_with("@# "))
    fail("the rebuilt book differs, and its source does not say so", unpacked.source);
  std::string difference = quire::testing::reading_difference(book.image, rebuilt, 2000);
  if (!difference.empty()) fail(difference, unpacked.source);
  return 0;
}
