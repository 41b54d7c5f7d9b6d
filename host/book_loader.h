// Reading a book file, a bare image or a DOS executable, and checking that showing it
// can never read or write outside the image or the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/book_image.h"

namespace quire {

struct LoadedBook {
  BookImage image;
  std::string error;  // one line naming what is wrong; empty when the book loaded
};

// A quire program that carries a book: quire's own executable, then the image, then
// this magic and the image's length as a little-endian 32-bit number, at the very end.
// The most a book file takes: an image, and an MZ header and a DOS reader in front of it.
inline constexpr size_t largest_book_file = 4 * max_image_size;

inline constexpr std::string_view carried_book_magic = "QUIREBK1";
inline constexpr size_t carried_book_trailer = 12;

// Where a book file's image lies: behind an MZ header, in front of a program's trailer,
// or the whole file. Not checked.
struct ImageSpan {
  std::span<const uint8_t> image;
  std::string error;
};
ImageSpan find_image(std::span<const uint8_t> file);

// The image inside a book file's bytes, checked.
LoadedBook load_book_bytes(std::span<const uint8_t> file);

// The book a program file carries behind its code; nothing when it carries none.
std::optional<LoadedBook> load_carried_book(const std::string& path);

// The bytes of a book file of any kind (image, DOS executable, program), not checked;
// a program is read only as far as its image.
struct BookFileBytes {
  std::vector<uint8_t> bytes;
  std::string error;
  bool is_image = false;  // a program's image, already taken out of its container
};
BookFileBytes read_book_file(const std::string& path);

LoadedBook load_book_file(const std::string& path);

// What is wrong with an image, or an empty string.
std::string check_image(const ProgramImage& image);

}  // namespace quire
