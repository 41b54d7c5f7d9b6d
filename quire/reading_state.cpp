#include "quire/reading_state.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "image/config_fields.h"

namespace quire {

namespace {

constexpr const char* header = "quire places 1";
// Far more than remembered_books lines take: a larger file is no file of quire's.
constexpr size_t largest_file = 64 * 1024;
constexpr unsigned long largest_number = 0xFFFF;

struct Entry {
  std::string book;
  ReadingPlace place;
};

bool is_identity(const std::string& s) {
  if (s.size() != 16) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A decimal number as quire writes it: digits only, no sign, no leading zero.
std::optional<unsigned long> number_of(const std::string& s) {
  if (s.empty() || s.size() > 5 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  unsigned long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned long>(c - '0');
  }
  if (n > largest_number) return std::nullopt;
  return n;
}

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  size_t k = 0;
  while (k <= line.size()) {
    size_t blank = line.find(' ', k);
    if (blank == std::string::npos) blank = line.size();
    words.push_back(line.substr(k, blank - k));
    k = blank + 1;
  }
  return words;
}

std::optional<Entry> entry_of(const std::string& line) {
  std::vector<std::string> w = words_of(line);
  if (w.size() != 6 || !is_identity(w[0])) return std::nullopt;
  std::optional<unsigned long> n[5];
  for (size_t k = 0; k < 5; ++k)
    if (!(n[k] = number_of(w[k + 1]))) return std::nullopt;
  if (*n[1] > 1) return std::nullopt;
  Entry e{w[0], {}};
  e.place.volume = static_cast<unsigned>(*n[0]);
  e.place.in_chapter_view = *n[1] == 1;
  e.place.index_top = static_cast<uint16_t>(*n[2]);
  e.place.selection_row = static_cast<uint16_t>(*n[3]);
  e.place.chapter_top = static_cast<uint16_t>(*n[4]);
  return e;
}

std::string line_of(const Entry& e) {
  const ReadingPlace& p = e.place;
  return e.book + ' ' + std::to_string(p.volume) + ' ' + (p.in_chapter_view ? "1" : "0") + ' ' +
         std::to_string(p.index_top) + ' ' + std::to_string(p.selection_row) + ' ' +
         std::to_string(p.chapter_top) + '\n';
}

// The file's bytes when it is a regular file of the user's own, of a size quire writes.
std::optional<std::string> read_small_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  std::optional<std::string> bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      static_cast<size_t>(st.st_size) <= largest_file) {
    std::string got(largest_file + 1, '\0');
    size_t have = 0;
    for (;;) {
      ssize_t n = ::read(fd, got.data() + have, got.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0 && have <= largest_file) bytes = got.substr(0, have);
        break;
      }
      have += static_cast<size_t>(n);
      if (have == got.size()) break;
    }
  }
  ::close(fd);
  return bytes;
}

// Every entry of the file, or none at all when any part of it is not as quire writes
// it: its header, one line a book, and a last line that counts them, so that a file cut
// short anywhere is known.
std::vector<Entry> read_entries(const std::string& folder) {
  std::optional<std::string> bytes = read_small_file(places_file(folder));
  if (!bytes || bytes->empty() || bytes->back() != '\n') return {};
  std::istringstream in(*bytes);
  std::string line;
  if (!std::getline(in, line) || line != header) return {};
  std::vector<Entry> entries;
  while (std::getline(in, line)) {
    if (line.rfind("end ", 0) == 0) {
      std::optional<unsigned long> count = number_of(line.substr(4));
      std::string rest;
      if (!count || *count != entries.size() || std::getline(in, rest)) return {};
      return entries;
    }
    std::optional<Entry> e = entry_of(line);
    if (!e || entries.size() == remembered_books) return {};
    entries.push_back(*e);
  }
  return {};
}

std::string because(const std::string& path) { return path + ": " + std::strerror(errno); }

// The home folder, when it is `part` or lies below it: that is the system's to make,
// never quire's.
std::optional<std::string> home_within(const std::string& part) {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return std::nullopt;
  std::string h = home;
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  if (h == part || h.starts_with(part + "/")) return h;
  return std::nullopt;
}

// The folder and those above it that are missing, made for the user alone. Empty when
// the folder is there; else why it is not.
std::string make_folder(const std::string& folder) {
  for (size_t k = 1; k <= folder.size(); ++k) {
    if (k < folder.size() && folder[k] != '/') continue;
    std::string part = folder.substr(0, k);
    struct stat st{};
    if (::stat(part.c_str(), &st) == 0) continue;
    if (std::optional<std::string> home = home_within(part)) return "the home folder " + *home + " is not there";
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return because(part);
  }
  struct stat st{};
  if (::stat(folder.c_str(), &st) != 0) return because(folder);
  if (!S_ISDIR(st.st_mode)) return folder + ": not a folder";
  return {};
}

// The folder locked for one writer at a time, so that books left at the same moment all
// keep their places: each rewrite reads what the one before it wrote. The wait is
// bounded; a writer that cannot have the lock by then writes all the same.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > give_up) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    held_ = true;
  }
  ~FolderLock() {
    if (held_) ::flock(fd_, LOCK_UN);
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

// The name mkstemp gives a new state file beside the old one: "places." and six letters
// or digits.
bool is_temporary_name(const std::string& name) {
  const std::string stem = "places.";
  if (name.size() != stem.size() + 6 || !name.starts_with(stem)) return false;
  for (size_t k = stem.size(); k < name.size(); ++k) {
    const char c = name[k];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// A run that died between writing its new file and renaming it left that file behind:
// under the lock no other run is writing one, so every such file of the user's own is
// left over and goes.
void remove_left_over_files(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    if (!is_temporary_name(e->d_name)) continue;
    struct stat st{};
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid())
      ::unlinkat(::dirfd(dir), e->d_name, 0);
  }
  ::closedir(dir);
}

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A file of the user's alone (mkstemp's 0600) beside the old one, renamed over it only
// once it is whole on the disk. Empty when written; else why not.
std::string replace_file(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return because(path);
  bool ok = ::fchmod(fd, 0600) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
  std::string why = ok ? std::string() : because(path);
  if (::close(fd) != 0 && ok) why = because(path), ok = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return {};
  if (ok) why = because(path);
  ::unlink(temp.c_str());
  return why;
}

}  // namespace

std::optional<std::string> reading_state_folder() {
  const char* state = std::getenv("QUIRE_STATE");
  if (state && std::string(state) == "off") return std::nullopt;
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/quire";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return std::nullopt;
  return std::string(home) + "/.local/state/quire";
}

std::string places_file(const std::string& folder) { return folder + "/places"; }

namespace {

// FNV-1a, 64 bits, over each volume's length and bytes, those of `left_out` as zeros.
std::string identity_of(const std::vector<BookImage>& volumes, bool (*left_out)(FieldUse)) {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  for (const BookImage& v : volumes) {
    for (int k = 0; k < 8; ++k) mix(static_cast<uint8_t>(uint64_t{v.size()} >> (8 * k)));
    std::vector<uint8_t> bytes(v.bytes().begin(), v.bytes().end());
    for (const FieldInfo& f : config_fields) {
      if (!left_out(f.use)) continue;
      for (size_t k = f.offset; k < size_t{f.offset} + f.width && k < bytes.size(); ++k) bytes[k] = 0;
    }
    for (uint8_t b : bytes) mix(b);
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// A run's start and the reader write the state and run-time fields: they say where the
// book was opened, never which book it is.
bool written_by_a_run(FieldUse use) { return use == FieldUse::state || use == FieldUse::run_time; }
bool nothing(FieldUse) { return false; }

}  // namespace

std::string book_identity(const std::vector<BookImage>& volumes) { return identity_of(volumes, written_by_a_run); }

std::string loaded_identity(const std::vector<BookImage>& volumes) { return identity_of(volumes, nothing); }

std::optional<ReadingPlace> recall_place(const std::string& folder, const std::string& book) {
  for (const Entry& e : read_entries(folder))
    if (e.book == book) return e.place;
  return std::nullopt;
}

bool remember_place(const std::string& folder, const std::string& book, const ReadingPlace& place,
                    std::string* why, const std::string& also_drop) {
  std::string problem = is_identity(book) ? make_folder(folder) : "not a book's identity: " + book;
  if (problem.empty()) {
    FolderLock lock(folder);
    if (lock.held()) remove_left_over_files(folder);
    std::vector<Entry> entries = read_entries(folder);
    std::string bytes = std::string(header) + '\n' + line_of({book, place});
    size_t kept = 1;
    for (const Entry& e : entries) {
      if (e.book == book || e.book == also_drop || kept == remembered_books) continue;
      bytes += line_of(e);
      ++kept;
    }
    bytes += "end " + std::to_string(kept) + '\n';
    problem = replace_file(places_file(folder), bytes);
  }
  if (why) *why = problem;
  return problem.empty();
}

}  // namespace quire
