/*
 * Hands out a key list one byte at a time, by far reads from the environment or through a refilled
 * block from a file, with -1 at the end.
 */
#include "dos/script_keys.h"

#include "dos/far_memory.h"

namespace quire::dos {

namespace {

constexpr uint16_t path_size = 80;

}  // namespace

int EnvironmentKeys::next() {
  if (at_ >= value_.length) return -1;
  return far_byte(value_.segment, static_cast<uint16_t>(value_.offset + at_++));
}

int FileKeys::next() {
  if (at_ == length_) {
    length_ = file_.read(block_, sizeof block_);
    at_ = 0;
    if (length_ == 0) return -1;
  }
  return block_[at_++];
}

void FileKeys::rewind() {
  file_.rewind();
  length_ = at_ = 0;
}

KeyFileOpen open_key_file(const FarText& value) {
  char path[path_size];
  // The copy drops the leading @ and ends in a NUL, so a value of 79 characters becomes a path of
  // 78.
  if (value.length >= path_size) return {DosFile::none(), "the key list's path is too long"};
  for (uint16_t k = 1; k < value.length; ++k)
    path[k - 1] = static_cast<char>(far_byte(value.segment, static_cast<uint16_t>(value.offset + k)));
  path[value.length - 1] = 0;
  DosFile file = DosFile::open_to_read(path);
  if (!file.is_open()) return {DosFile::none(), "the key list's file cannot be read"};
  if (file.is_device()) return {DosFile::none(), "the key list's path names a device, not a file"};
  return {static_cast<DosFile&&>(file), nullptr};
}

}  // namespace quire::dos
