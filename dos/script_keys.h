// The keys of a scripted run: QUIRE_KEYS holds a key list, or @PATH names a file that
// holds one. The list is read where it lies, in the environment or through the file,
// one item at a time (keys/key_cursor.h), so it takes none of the memory a book may
// have: checked whole first, then walked as the reader asks for keys; the keys not yet
// taken are the keys waiting in the keyboard buffer.
#pragma once

#include <cstdint>

#include "keys/key_cursor.h"
#include "dos/dos_file.h"
#include "dos/environment.h"

namespace quire::dos {

// A list in the environment.
class EnvironmentKeys final : public KeyListBytes {
 public:
  explicit EnvironmentKeys(const FarText& value) : value_(value) {}
  int next() override;
  void rewind() override { at_ = 0; }

 private:
  FarText value_;
  uint16_t at_ = 0;
};

// A list in a file, read a block at a time.
class FileKeys final : public KeyListBytes {
 public:
  explicit FileKeys(DosFile file) : file_(static_cast<DosFile&&>(file)) {}
  int next() override;
  void rewind() override;

 private:
  DosFile file_;
  uint8_t block_[128] = {};
  uint16_t length_ = 0, at_ = 0;
};

// The file a value `@PATH` names, opened to read, or why it cannot be: the path is too
// long, the file cannot be opened, or it is a device (NUL, CON), which holds no list.
struct KeyFileOpen {
  DosFile file;
  const char* error = nullptr;
};
KeyFileOpen open_key_file(const FarText& value);

}  // namespace quire::dos
