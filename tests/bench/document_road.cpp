// The road from a document to its volumes, in one process and without the volume mark's
// limit of 255: what quire-bind build does before it writes files, for timing beside
// another program on the same document (tests/bench/document_speed.sh).
//   document_road FILE [--from markdown|text]
#include <cstdio>
#include <string>

#include "bind/documents/document_book.h"

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--from")) {
    std::fprintf(stderr, "usage: document_road FILE [--from markdown|text]\n");
    return 2;
  }
  quire::DocumentChoices choices;
  if (argc == 4) choices.from = argv[3];
  const quire::DocumentBook book = quire::document_book(std::nullopt, choices, argv[1], argv[1]);
  if (book.fault != quire::DocumentFault::none) {
    std::fprintf(stderr, "document_road: %s: not made into a book: %s\n", argv[1], book.error.c_str());
    return 1;
  }
  size_t bytes = 0;
  for (const quire::Bytes& v : book.volumes) bytes += v.size();
  std::printf("%zu volumes, %zu bytes\n", book.volumes.size(), bytes);
  return 0;
}
