/*
 * Works out the names of a split book's volumes and checks each as a place to write, stopping at
 * the first refusal. It also looks for numbered files past the end of the new set and words a
 * warning about them. It only asks for file status and opens nothing.
 */
#include "bind/images/volume_files.h"

#include <sys/stat.h>

#include "bind/images/output_target.h"
#include "bind/images/volume_split.h"

namespace quire {

namespace {

std::string name_of(const std::string& out, size_t volume, size_t count, bool dos_names) {
  return dos_names ? dos_volume_name(out, volume, count) : volume_name(out, volume);
}

// What stands at `path` in a word, for a refusal.
std::string what_is_at(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return "cannot be written";
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (S_ISFIFO(st.st_mode)) return "is a FIFO";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device";
  return "is not an ordinary file";
}

}  // namespace

VolumeFiles volume_files(const std::string& out, size_t count, bool dos_names, const std::string& source) {
  VolumeFiles files;
  if (dos_names) {
    // The whole set is judged by the digits of its highest number, so with 12 volumes even volume
    // 1 must leave room for two.
    files.error = dos_volume_refusal(out, count);
    if (!files.error.empty()) return files;
  }
  for (size_t v = 1; v <= count; ++v) {
    std::string name = name_of(out, v, count, dos_names);
    // Checked without opening it: a FIFO opened for writing waits for a reader.
    if (!names_a_file(name))
      files.error = name + ": " + what_is_at(name) + ", and a volume is written to a file; nothing was written";
    else if (is_the_same_file(source, name))
      files.error = name + ": is " + source + " itself; nothing was written (give another name)";
    // On a refusal, names still holds the volumes that passed before it, so a caller must look at
    // error first.
    if (!files.error.empty()) return files;
    files.names.push_back(std::move(name));
  }
  return files;
}

std::vector<std::string> stale_volumes(const std::string& out, size_t count, bool dos_names) {
  std::vector<std::string> stale;
  // The search ends at the first gap: with count 2 and volumes 3, 4 and 6 present, it returns 3
  // and 4. Each DOS name is made as if `v` were the last volume, and comes back empty once its
  // digits no longer fit.
  for (size_t v = count + 1;; ++v) {
    std::string name = name_of(out, v, v, dos_names);
    struct stat st {};
    // lstat finds a symbolic link even when the file it points to is gone.
    if (name.empty() || lstat(name.c_str(), &st) != 0) return stale;
    stale.push_back(std::move(name));
  }
}

std::string stale_volumes_warning(const std::string& out, size_t count, bool dos_names) {
  std::vector<std::string> stale = stale_volumes(out, count, dos_names);
  if (stale.empty()) return {};
  const bool one = stale.size() == 1;
  return (one ? stale.front() + " is" : stale.front() + " to " + stale.back() + " are") +
         " left from an earlier split into more volumes; remove " + (one ? "it" : "them") +
         ", or a reader may take " + (one ? "it" : "them") + " for part of this book";
}

}  // namespace quire
