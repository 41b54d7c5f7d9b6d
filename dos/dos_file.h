// A DOS file through the handle functions of int 21h: created or opened, read, written,
// closed when it goes out of scope. Paths are NUL-terminated names in the own segment.
#pragma once

#include <cstdint>

namespace quire::dos {

class DosFile {
 public:
  static DosFile create(const char* path);  // truncated if it exists
  static DosFile open_to_read(const char* path);
  static DosFile standard_error() { return DosFile(2, false); }
  static DosFile none() { return DosFile(no_handle, false); }
  static void remove(const char* path);

  DosFile(DosFile&& other) : handle_(other.handle_), owned_(other.owned_) {
    other.owned_ = false;
    other.handle_ = no_handle;
  }
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile& operator=(DosFile&& other) {
    if (this != &other) {
      close();
      handle_ = other.handle_;
      owned_ = other.owned_;
      other.owned_ = false;
      other.handle_ = no_handle;
    }
    return *this;
  }
  ~DosFile() { close(); }

  bool is_open() const { return owned_ || handle_ != no_handle; }
  // A character device (NUL, CON, PRN) rather than a file on a disk.
  bool is_device() const;
  // False when fewer bytes than asked went out (a full disk, a closed file).
  bool write(const void* bytes, uint16_t count);
  // The bytes read, 0 at the end or on a fault.
  uint16_t read(void* bytes, uint16_t count);
  void rewind();
  void close();

 private:
  static constexpr uint16_t no_handle = 0xFFFF;
  DosFile(uint16_t handle, bool owned) : handle_(handle), owned_(owned) {}
  uint16_t handle_;
  bool owned_;
};

}  // namespace quire::dos
