// A --keys list walked into runs, for the host's scripted runs and the tests: the
// refusal names the first unknown item whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "keys/key_names.h"
#include "host/key_script.h"

namespace quire {

struct KeyList {
  std::vector<KeyItem> runs;  // ITEM*N is one run of N
  std::string error;  // empty when the list was read
};

// Characters beyond ASCII are typed in `page`, the book's code page.
KeyList parse_key_list(std::string_view list, CodePage page);

}  // namespace quire
