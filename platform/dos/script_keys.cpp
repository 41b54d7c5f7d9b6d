/*
 * Brings a scripted run's key list into the caller's memory, copying it from the far environment
 * value or, after an `@`, reading it from the named file. The list returned is a view into room,
 * so that memory must stay untouched while the list is used; a null error means success.
 */
#include "platform/dos/script_keys.h"

#include "platform/dos/dos_file.h"
#include "platform/dos/far_memory.h"

namespace quire::dos {

namespace {

constexpr uint16_t path_size = 80;

}  // namespace

ListRead read_list(const FarText& value, char* room, uint16_t room_size) {
  const bool from_file = value.length > 0 && far_byte(value.segment, value.offset) == '@';
  if (!from_file) {
    if (value.length > room_size) return {{}, "the key list does not fit beside this book"};
    for (uint16_t k = 0; k < value.length; ++k)
      room[k] = static_cast<char>(far_byte(value.segment, static_cast<uint16_t>(value.offset + k)));
    return {std::string_view(room, value.length), nullptr};
  }
  char path[path_size];
  // The length counts the `@`, whose place the closing zero takes: a value of 79 bytes gives a
  // 78-byte path and its zero.
  if (value.length >= path_size) return {{}, "the key list's path is too long"};
  for (uint16_t k = 1; k < value.length; ++k)
    path[k - 1] = static_cast<char>(far_byte(value.segment, static_cast<uint16_t>(value.offset + k)));
  path[value.length - 1] = 0;
  DosFile file = DosFile::open_to_read(path);
  if (!file.is_open()) return {{}, "the key list's file cannot be read"};
  uint16_t length = 0;
  while (length < room_size) {
    const uint16_t got = file.read(room + length, static_cast<uint16_t>(room_size - length));
    if (got == 0) break;
    length = static_cast<uint16_t>(length + got);
  }
  char more;
  // A full room may be an exact fit, so one byte more is asked for to tell that from a longer
  // file.
  if (length == room_size && file.read(&more, 1) == 1) return {{}, "the key list does not fit beside this book"};
  return {without_line_end(std::string_view(room, length)), nullptr};
}

}  // namespace quire::dos
