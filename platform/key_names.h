// A --keys list read into runs for the scripted console; the names themselves are the
// freestanding table in key_table.h, which the terminal and the web page share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/key_script.h"
#include "platform/key_table.h"

namespace quire {

struct KeyList {
  std::vector<KeyRun> runs;  // ITEM*N is one run of N
  std::string error;  // empty when the list was read
};

// A --keys list: items separated by commas, ITEM*N repeats; an item is a key name, one
// printable character, or 0xSSCC.
KeyList parse_key_list(std::string_view list);

}  // namespace quire
