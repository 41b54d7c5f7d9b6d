#include "host/key_list.h"

namespace quire {

KeyList parse_key_list(std::string_view list, CodePage page) {
  KeyList out;
  std::optional<std::string_view> unknown =
      read_key_list(list, page, [&out](KeyItem item) { out.runs.push_back({item.key, item.count}); });
  if (unknown) out.error = "unknown key '" + std::string(*unknown) + "' in --keys";
  return out;
}

}  // namespace quire
