/*
 * Gathers the pieces of a split info manual into one string, starting from whichever file was
 * opened. It looks for the table of parts in the given text, then, for a numbered part, in the
 * first file beside it, and last it counts numbered files on disk. Every route ends in one joining
 * step that reads the parts in order and holds the total to largest_source.
 */
#include "bind/documents/info_parts.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>
#include <vector>

#include "bind/documents/gzip_stream.h"
#include "bind/documents/source_input.h"

namespace quire {

namespace {

constexpr std::string_view indirect = "\x1f\nIndirect:\n";

// Only a regular file counts; stat follows links, so a link to one does too.
bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file beside the manual: as named, or gzipped.
std::optional<std::string> beside(const std::string& folder, const std::string& name) {
  for (const std::string& path : {folder + name, folder + name + ".gz"})
    if (exists(path)) return path;
  return std::nullopt;
}

// Gzip is told by the content, not by the name, and `room` caps the unpacked size so that a small
// file cannot swell past the limit.
Result<std::string> read_part(const std::string& path, size_t room) {
  SourceText read = read_source(path);
  if (!read.ok() || !is_gzip(read.value)) return {std::move(read.value), read.error};
  Result<std::string> unpacked = gunzip(read.value, room);
  if (!unpacked.ok()) unpacked.error = path + ": " + unpacked.error;
  return unpacked;
}

// The parts the indirect table names: "find.info-1: 1201" a line, up to the next separator.
std::vector<std::string> parts_named(std::string_view text) {
  std::vector<std::string> parts;
  size_t at = text.find(indirect);
  if (at == std::string_view::npos) return parts;
  at += indirect.size();
  while (at < text.size() && text[at] != '\x1f') {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    // The last colon ends the name, so a name that holds a colon itself stays whole: "find.info-1:
    // 1201" gives "find.info-1".
    const size_t colon = line.rfind(':');
    if (colon != std::string_view::npos && colon > 0) {
      std::string part(line.substr(0, colon));
      // A part is a file beside the manual, never a path elsewhere.
      if (part.find('/') == std::string::npos) parts.push_back(std::move(part));
    }
    at = end + 1;
  }
  return parts;
}

// The slash is kept so that folder + name is a path; a bare file name gives an empty folder,
// meaning the current one.
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string base_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Result<std::string> joined(std::string text, const std::string& folder, const std::vector<std::string>& parts,
                           const std::string& manual) {
  for (const std::string& part : parts) {
    std::optional<std::string> path = beside(folder, part);
    if (!path) return {{}, folder + part + ": no such file, yet " + manual + " names it as a part"};
    // This must come before the subtraction below, which would wrap once the text has passed the
    // limit.
    if (text.size() > largest_source) break;
    Result<std::string> read = read_part(*path, largest_source - text.size());
    if (!read.ok()) return read;
    // Keeps one part's last line apart from the next part's first. It may also carry the text one
    // byte past the limit, which the check after the loop catches.
    text += '\n';
    text += read.value;
  }
  if (text.size() > largest_source)
    return {{}, manual + ": more than " + std::to_string(largest_source >> 20) + " MiB is too large for a book source"};
  return {std::move(text), {}};
}

}  // namespace

Result<std::string> whole_info_manual(std::string text, const std::string& path) {
  // Standard input has no folder in which to look for parts.
  if (path == "-") return {std::move(text), {}};
  const std::string folder = folder_of(path), base = base_of(path);
  std::vector<std::string> parts = parts_named(text);
  if (!parts.empty()) return joined(std::move(text), folder, parts, path);
  // A part: NAME.info-N. Its first file names the parts, else they go by number.
  const size_t dash = base.rfind(".info-");
  // ".info-" is 6 bytes long: in "find.info-2" it begins at 4 and the digits at 10. A name with no
  // digits there, or with anything else after them, is a manual of its own.
  if (dash == std::string::npos || dash + 6 >= base.size() ||
      base.find_first_not_of("0123456789", dash + 6) != std::string::npos)
    return {std::move(text), {}};
  const std::string manual = base.substr(0, dash + 5);
  if (std::optional<std::string> first = beside(folder, manual)) {
    Result<std::string> read = read_part(*first, largest_source);
    // A first file that cannot be read, or that has no table, is no error here; the numbers decide
    // instead.
    parts = read.ok() ? parts_named(read.value) : std::vector<std::string>();
    if (!parts.empty()) return joined(std::move(read.value), folder, parts, folder + manual);
  }
  parts.clear();
  // Counting stops at the first gap, and joining starts from an empty text, so the part already in
  // hand is read again in its place.
  for (int n = 1; beside(folder, manual + "-" + std::to_string(n)); ++n) parts.push_back(manual + "-" + std::to_string(n));
  return joined({}, folder, parts, path);
}

}  // namespace quire
