#include "image/config_fields.h"

namespace quire {

std::optional<Field> find_field(std::string_view name) {
  for (const FieldInfo& f : config_fields)
    if (f.name == name) return f.id;
  return std::nullopt;
}

}  // namespace quire
