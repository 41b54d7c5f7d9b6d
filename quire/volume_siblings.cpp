#include "quire/volume_siblings.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "bind/documents/gzip_stream.h"
#include "bind/images/volume_split.h"
#include "host/book_loader.h"
#include "host/volume_mark.h"

namespace quire {

namespace {

// The name the split was written to (fs.book for fs-2.book, volume 2), or nothing when
// `path` is not named as volume `number`. A gzipped volume's siblings are gzipped too.
std::optional<std::string> split_name(std::string path, unsigned number) {
  std::string gz;
  if (path.ends_with(".gz")) {
    gz = ".gz";
    path.resize(path.size() - 3);
  }
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= name) dot = path.size();
  const std::string mark = "-" + std::to_string(number);
  if (dot - name <= mark.size() || path.compare(dot - mark.size(), mark.size(), mark) != 0) return std::nullopt;
  return path.substr(0, dot - mark.size()) + path.substr(dot) + gz;
}

std::string sibling_name(const std::string& split, size_t volume) {
  if (!split.ends_with(".gz")) return volume_name(split, volume);
  return volume_name(split.substr(0, split.size() - 3), volume) + ".gz";
}

// The bytes of the file `name`, once it is known to be a regular file (a FIFO would hold
// quire before it took the terminal, a device would never end), no more than a book file
// takes, unpacked when gzipped.
Result<std::vector<uint8_t>> volume_bytes(const std::string& name) {
  Result<std::vector<uint8_t>> out;
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0)
    return out.error = name + (errno == ENOENT ? std::string(": no such file") : ": " + std::string(std::strerror(errno))), out;
  if (!S_ISREG(st.st_mode)) return out.error = name + ": not a regular file", out;
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return out.error = name + ": " + std::strerror(errno), out;
  std::string bytes(largest_book_file + 1, '\0');
  size_t have = 0;
  for (ssize_t n = 0; have < bytes.size(); have += static_cast<size_t>(n)) {
    n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) n = 0;
    else if (n <= 0) break;
  }
  // Changed under quire's hands into something else: read as nothing.
  const bool still_regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!still_regular) return out.error = name + ": not a regular file", out;
  bytes.resize(have);
  const std::string too_large = name + ": larger than a book file can be (" + std::to_string(largest_book_file) + " bytes)";
  if (bytes.size() > largest_book_file) return out.error = too_large, out;
  if (is_gzip(bytes)) {
    Result<std::string> unpacked = gunzip(bytes, largest_book_file);
    if (!unpacked.ok()) return out.error = unpacked.error.starts_with("holds more") ? too_large : name + ": " + unpacked.error, out;
    bytes = std::move(unpacked.value);
  }
  out.value.assign(bytes.begin(), bytes.end());
  return out;
}

// The volume in the file `name`: a book file, never a document.
Result<BookImage> volume_in(const std::string& name) {
  Result<BookImage> out;
  Result<std::vector<uint8_t>> bytes = volume_bytes(name);
  if (!bytes.ok()) return out.error = bytes.error, out;
  LoadedBook book = load_book_bytes(bytes.value);
  if (!book.error.empty()) return out.error = name + ": not a quire book: " + book.error, out;
  out.value = std::move(book.image);
  return out;
}

}  // namespace

SplitBook volumes_beside(const std::string& path, BookImage volume) {
  SplitBook out;
  const VolumeMark mark = volume_mark(volume);
  std::optional<std::string> split = mark.is_volume() && path != "-" ? split_name(path, mark.number) : std::nullopt;
  if (!split) {
    out.volumes.push_back(std::move(volume));
    return out;
  }
  for (unsigned v = 1; v <= mark.count; ++v) {
    if (v == mark.number) {
      out.opened = out.volumes.size();
      out.volumes.push_back(std::move(volume));
      continue;
    }
    const std::string name = sibling_name(*split, v);
    Result<BookImage> file = volume_in(name);
    const std::string which = "volume " + std::to_string(v) + " of " + std::to_string(mark.count);
    if (!file.ok()) {
      out.said += "quire: " + file.error + "; the book opens without its " + which + "\n";
      continue;
    }
    const VolumeMark found = volume_mark(file.value);
    if (!found.same_split(mark) || found.number != v) {
      out.said += "quire: " + name + ": not " + which + " of " + path + "'s book; left out\n";
      continue;
    }
    out.volumes.push_back(std::move(file.value));
  }
  return out;
}

}  // namespace quire
