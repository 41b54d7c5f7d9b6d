/*
 * Makes a file's bytes from an image and puts bytes on disk through a temporary file. A program is
 * the reader's own bytes, then the image, the magic and the image's length, in that order. The
 * whole-buffer write_whole_file hands its bytes to the piecewise one as a single piece, so both
 * write and rename the same way.
 */
#include "bind/book_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "image/book_loader.h"

namespace quire {

namespace {

void put_long(Bytes& out, uint32_t value) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

BookFile program_file(const Bytes& image, const std::string& reader) {
  std::ifstream in(reader, std::ios::binary);
  if (!in) return {{}, reader + ": the quire program to carry the book cannot be read (see --reader)"};
  Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (out.size() < 4 || out[0] != 0x7F || out[1] != 'E' || out[2] != 'L' || out[3] != 'F')
    return {{}, reader + ": is not a quire program"};
  // A program made from another program carries only the new book.
  ImageSpan carried = find_image(out);
  // Where the image found is as long as the whole input, the subtraction below would wrap under
  // zero, so nothing is cut.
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
  // readlink puts no NUL at the end, so its count alone gives the path's length. Without a path
  // the bare name is returned.
  if (n <= 0) return "quire";
  self.resize(static_cast<size_t>(n));
  size_t slash = self.rfind('/');
  return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + "quire";
}

std::string write_whole_file(const std::string& path, const Bytes& bytes, bool executable) {
  return write_whole_file(
      path, [&bytes](const ByteWriter& write) { return write({reinterpret_cast<const char*>(bytes.data()), bytes.size()}); },
      executable);
}

std::string write_whole_file(const std::string& path, const ByteProducer& produce, bool executable) {
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return path + ": cannot be written: " + std::strerror(errno);
  int write_error = 0;
  auto write = [fd, &write_error](std::string_view piece) {
    // One call may take only part of a piece: if 4 of 10 bytes go, the next call starts at byte 4.
    // An interrupted call is repeated, and a call that takes nothing counts as a full disk. The
    // error stays set, so later pieces are refused.
    for (size_t done = 0; done < piece.size() && write_error == 0;) {
      ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) write_error = n < 0 ? errno : ENOSPC;
      else done += static_cast<size_t>(n);
    }
    return write_error == 0;
  };
  bool produced = produce(write);
  // mkstemp opens the file to its owner alone, so the usual mode is set by hand: a mask of 022
  // gives 0644, or 0755 for an executable. The mask can be read only by setting it, hence the
  // second call.
  mode_t mask = umask(0);
  umask(mask);
  bool ok = produced && write_error == 0 && fchmod(fd, (executable ? 0777 : 0666) & ~mask) == 0 && fsync(fd) == 0;
  // Taken before close and remove, which may change errno.
  int error = write_error != 0 ? write_error : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return {};
  if (ok) error = errno;
  std::remove(temp.c_str());
  return path + ": cannot be written: " + std::strerror(error);
}

}  // namespace quire
