// A large text is read once, from its beginning to its end: the memory of what has been
// read is given back to the system as the reading goes on, so that the text and what is
// made of it are not held whole at the same time.
#pragma once

#include <span>
#include <string_view>

namespace quire {

// Gives back the whole pages that `read` covers. Their bytes must never be read again:
// they read as zeros afterwards. Only the owner of the text may ask this, and only of
// memory of its own that it no longer reads (a document's text once it is converted).
void give_back_read_text(std::string_view read);

// The same for a list read from its beginning that is never read again before `read`'s
// end (a text's line table, as the text it describes).
template <typename T>
void give_back_read(std::span<const T> read) {
  give_back_read_text(std::string_view(reinterpret_cast<const char*>(read.data()), read.size_bytes()));
}

// What the allocator keeps of the memory let go, beyond what it uses, given back to the
// system: a road that lets go of each volume's source as it lays the volume out would
// else hold the room of every source beside the volumes made of them.
void give_back_free_memory();

}  // namespace quire
