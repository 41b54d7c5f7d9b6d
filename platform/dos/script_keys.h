// The keys of a scripted run: QUIRE_KEYS holds a key list, or @PATH names a file that
// holds one. The list is read into the memory between the book and the stack, which a
// run has to spare (the room a book may take leaves the stack its own), checked whole by
// read_key_list, and its keys are taken as the reader asks for them: the keys not yet
// taken are the keys waiting in the keyboard buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "keys/key_cursor.h"
#include "platform/dos/environment.h"

namespace quire::dos {

struct ListRead {
  std::string_view list;
  const char* error = nullptr;  // why it could not be read
};

// `value` is QUIRE_KEYS; the list goes to [room, room + room_size).
ListRead read_list(const FarText& value, char* room, uint16_t room_size);

}  // namespace quire::dos
