// Any bytes as an EPUB: refused in one problem, or a book the loader accepts. An input
// whose first byte is even is the archive itself; an odd one is the parts of a book,
// parted by lines of "--" (container, package document, navigation document, NCX, one
// content document), zipped here, so that the container's and the package's readings
// are tried past the archive's checksums, which mutated archives seldom keep.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bind/documents/epub_source.h"
#include "bind/images/book_builder.h"
#include "host/book_loader.h"

namespace {

std::string zipped(std::string_view parts) {
  const char* names[] = {"META-INF/container.xml", "OPS/book.opf", "OPS/nav.xhtml", "OPS/toc.ncx", "OPS/a.xhtml"};
  std::vector<std::string> bodies{"application/epub+zip"};
  for (size_t start = 0; bodies.size() <= std::size(names) && start <= parts.size();) {
    size_t end = std::min(parts.find("\n--\n", start), parts.size());
    bodies.emplace_back(parts.substr(start, end - start));
    start = end + 4;
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(out);
  zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  for (size_t k = 0; k < bodies.size(); ++k)
    zip_file_add(zip, k == 0 ? "mimetype" : names[k - 1],
                 zip_source_buffer(zip, bodies[k].data(), bodies[k].size(), 0), ZIP_FL_OVERWRITE);
  zip_close(zip);
  zip_stat_t st;
  zip_source_stat(out, &st);
  std::string bytes(st.size, '\0');
  zip_source_open(out);
  zip_source_read(out, bytes.data(), st.size);
  zip_source_close(out);
  zip_source_free(out);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string epub = data[0] & 1 ? zipped(rest) : std::string(rest);
  quire::BookSource source = quire::parse_epub_source(epub, {});
  if (source.chapters.empty() && source.problems.size() != 1) __builtin_trap();  // refused in one line
  quire::BuiltBook built = quire::build_book(source);
  if (!built.problems.empty()) return 0;
  if (!quire::load_book_bytes(built.image).error.empty()) __builtin_trap();
  return 0;
}
