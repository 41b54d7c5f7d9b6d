/*
 * Collects runs through read_key_list and drops them on an unknown key, so a refused list leaves
 * only its error.
 */
#include "platform/key_names.h"

namespace quire {

KeyList parse_key_list(std::string_view list) {
  KeyList out;
  std::optional<std::string_view> unknown = read_key_list(list, [&](KeyRun run) { out.runs.push_back(run); });
  if (unknown) {
    out.error = "unknown key '" + std::string(*unknown) + "' in --keys";
    out.runs.clear();
  }
  return out;
}

}  // namespace quire
