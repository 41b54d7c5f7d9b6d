// A large text is read once, from its beginning to its end: the memory of what has been
// read is given back to the system as the reading goes on, so that the text and what is
// made of it are not held whole at the same time.
#pragma once

#include <string_view>

namespace quire {

// Gives back the whole pages that `read` covers. Their bytes must never be read again:
// they read as zeros afterwards. Only the owner of the text may ask this, and only of
// memory of its own that it no longer reads (a document's text once it is converted).
void give_back_read_text(std::string_view read);

}  // namespace quire
