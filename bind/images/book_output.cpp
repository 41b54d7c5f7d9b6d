#include "bind/images/book_output.h"

#include <fstream>
#include <unistd.h>

#include "bind/images/dos_executable.h"
#include "host/book_loader.h"

namespace quire {

namespace {

// quire built with every sanitizer and its debugging information is a few tens of MiB.
constexpr size_t largest_reader = size_t{256} << 20;

void put_long(Bytes& out, uint32_t value) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

BookFile program_file(const Bytes& image, const std::string& reader) {
  std::ifstream in(reader, std::ios::binary);
  if (!in) return {{}, reader + ": the quire program to carry the book cannot be read (see --reader)"};
  // The program is read only once it shows an ELF header, and only so far: a device
  // that never ends (/dev/zero) is refused at once.
  Bytes out(4);
  in.read(reinterpret_cast<char*>(out.data()), 4);
  if (in.gcount() < 4 || out[0] != 0x7F || out[1] != 'E' || out[2] != 'L' || out[3] != 'F')
    return {{}, reader + ": is not a quire program"};
  char chunk[1 << 16];
  while (out.size() <= largest_reader && in.read(chunk, sizeof chunk).gcount() > 0)
    out.insert(out.end(), chunk, chunk + in.gcount());
  if (in.bad()) return {{}, reader + ": the quire program to carry the book cannot be read (see --reader)"};
  if (out.size() > largest_reader)
    return {{}, reader + ": more than " + std::to_string(largest_reader >> 20) + " MiB is too large for a quire program"};
  // A program made from another program carries only the new book.
  ImageSpan carried = find_image(out);
  if (carried.error.empty() && carried.image.size() != out.size())
    out.resize(out.size() - carried.image.size() - carried_book_trailer);
  out.insert(out.end(), image.begin(), image.end());
  out.insert(out.end(), carried_book_magic.begin(), carried_book_magic.end());
  put_long(out, static_cast<uint32_t>(image.size()));
  return {std::move(out), {}};
}

}  // namespace

BookFile book_file(const Bytes& image, BookFormat format, const std::string& reader) {
  switch (format) {
    case BookFormat::image:
      // quire reads a file that begins with MZ as a DOS executable, never as an image.
      if (image.size() >= 2 && image[0] == 'M' && image[1] == 'Z')
        return {{}, "an image cannot begin with MZ (see @jump): quire would read it as a DOS executable; "
                    "build --format exe or program, or give another jump"};
      return {image, {}};
    case BookFormat::exe:
      return {dos_executable(image), {}};
    case BookFormat::program:
      return program_file(image, reader);
  }
  return {{}, "unknown format"};
}

std::string reader_beside_this_program() {
  std::string self(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return "quire";
  self.resize(static_cast<size_t>(n));
  size_t slash = self.rfind('/');
  return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + "quire";
}

}  // namespace quire
