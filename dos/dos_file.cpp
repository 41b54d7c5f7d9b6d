/*
 * Wraps DOS's file handle calls: the methods load registers, raise int 21h and, where the outcome
 * matters, take it from the carry flag and the returned registers. A handle made here is owned,
 * and close() gives it back to DOS.
 */
#include "dos/dos_file.h"

#include "dos/bios.h"
#include "dos/far_memory.h"

namespace quire::dos {

DosFile DosFile::create(const char* path) {
  Registers r;
  r.ax = 0x3C00;
  r.cx = 0;  // a plain file
  r.dx = near_offset(path);
  interrupt<0x21>(r);
  // On failure AX holds an error code, not a handle, so it must not be kept.
  return r.carry ? DosFile(no_handle, false) : DosFile(r.ax, true);
}

DosFile DosFile::open_to_read(const char* path) {
  Registers r;
  r.ax = 0x3D00;
  r.dx = near_offset(path);
  interrupt<0x21>(r);
  return r.carry ? DosFile(no_handle, false) : DosFile(r.ax, true);
}

bool DosFile::write(const void* bytes, uint16_t count) {
  if (!is_open()) return false;
  Registers r;
  r.ax = 0x4000;
  r.bx = handle_;
  r.cx = count;
  r.dx = near_offset(bytes);
  interrupt<0x21>(r);
  // A full disk leaves carry clear and only returns a smaller AX, so both are checked.
  return !r.carry && r.ax == count;
}

uint16_t DosFile::read(void* bytes, uint16_t count) {
  if (!is_open()) return 0;
  Registers r;
  r.ax = 0x3F00;
  r.bx = handle_;
  r.cx = count;
  r.dx = near_offset(bytes);
  interrupt<0x21>(r);
  return r.carry ? 0 : r.ax;
}

void DosFile::remove(const char* path) {
  Registers r;
  r.ax = 0x4100;
  r.dx = near_offset(path);
  interrupt<0x21>(r);
}

bool DosFile::is_device() const {
  Registers r;
  r.ax = 0x4400;  // the handle's device information: bit 7 set for a device
  r.bx = handle_;
  interrupt<0x21>(r);
  return !r.carry && (r.dx & 0x80) != 0;
}

void DosFile::rewind() {
  if (!is_open()) return;
  Registers r;
  r.ax = 0x4200;  // move the file pointer to 0 from the start
  r.bx = handle_;
  interrupt<0x21>(r);
}

void DosFile::close() {
  // A borrowed handle, such as standard error's 2, stays open; a second close also ends here.
  if (!owned_) return;
  Registers r;
  r.ax = 0x3E00;
  r.bx = handle_;
  interrupt<0x21>(r);
  owned_ = false;
  handle_ = no_handle;
}

}  // namespace quire::dos
