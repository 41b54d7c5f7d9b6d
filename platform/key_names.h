// A --keys list read whole into runs of keys, for the host's scripted runs; the key
// names and the grammar of one item are platform/key_items.h, shared with the DOS program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/key_items.h"
#include "platform/key_script.h"

namespace quire {

struct KeyList {
  std::vector<KeyRun> runs;  // ITEM*N is one run of N
  std::string error;  // empty when the list was read
};

// A --keys list: items separated by commas, ITEM*N repeats; an item is a key name, one
// printable character, or 0xSSCC.
KeyList parse_key_list(std::string_view list);

}  // namespace quire
