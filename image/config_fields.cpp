/*
 * Finds a field by exact, case-sensitive name in a linear table scan.
 */
#include "image/config_fields.h"

namespace quire {

#ifndef QUIRE_NO_FIELD_NAMES
std::optional<Field> find_field(std::string_view name) {
  for (const FieldInfo& f : config_fields)
    if (f.name == name) return f.id;
  return std::nullopt;
}
#endif

}  // namespace quire
