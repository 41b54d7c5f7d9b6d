/*
 * Looks through the whole list for an unknown item first, and only when there is none takes it
 * apart into runs with the same cursor.
 */
#include "host/key_list.h"

#include "keys/key_cursor.h"

namespace quire {

KeyList parse_key_list(std::string_view list, CodePage page) {
  KeyList out;
  KeyListText bytes(list);
  KeyCursor cursor(bytes, page, KeyCursor::End::as_written);
  if (const std::optional<KeyCursor::Unknown> unknown = cursor.first_unknown()) {
    out.error = "unknown key '" + std::string(list.substr(unknown->at, unknown->size)) + "' in --keys";
    return out;
  }
  while (cursor.any_left()) out.runs.push_back(cursor.take_run());
  return out;
}

}  // namespace quire
