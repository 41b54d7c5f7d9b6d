#include "quire/volume_siblings.h"

#include <optional>

#include "bind/images/volume_split.h"
#include "host/volume_mark.h"
#include "quire/opened_file.h"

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
    OpenedFile file = read_opened_file(name);
    const std::string which = "volume " + std::to_string(v) + " of " + std::to_string(mark.count);
    if (!file.error.empty()) {
      out.said += "quire: " + file.error + "; the book opens without its " + which + "\n";
      continue;
    }
    const VolumeMark found = file.book ? volume_mark(*file.book) : VolumeMark{};
    if (!found.same_split(mark) || found.number != v) {
      out.said += "quire: " + name + ": not " + which + " of " + path + "'s book; left out\n";
      continue;
    }
    out.volumes.push_back(std::move(*file.book));
  }
  return out;
}

}  // namespace quire
