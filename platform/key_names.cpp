#include "platform/key_names.h"

namespace quire {

KeyList parse_key_list(std::string_view list) {
  KeyList out;
  KeyListItems items(list);
  while (std::optional<std::string_view> item = items.next()) {
    std::optional<KeyItem> key = parse_key_item(*item);
    if (!key) {
      out.error = "unknown key '" + std::string(split_repeat(*item).key) + "' in --keys";
      out.runs.clear();
      return out;
    }
    out.runs.push_back({key->key, key->count});
  }
  return out;
}

}  // namespace quire
