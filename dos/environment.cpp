/*
 * Looks up variables in the environment block DOS gives the program: NAME=value strings, each
 * ended by a NUL, with an empty string after the last. find() tells where a value lies without
 * copying it; copy() uses it to make a NUL-terminated near string.
 */
#include "dos/environment.h"

#include "dos/far_memory.h"

namespace quire::dos {

namespace {

// DOS keeps the environment within 32 KiB.
constexpr uint16_t environment_limit = 0x8000;

}  // namespace

Environment::Environment() {
  segment_ = *reinterpret_cast<const volatile uint16_t*>(uintptr_t{0x2C});
}

FarText Environment::find(std::string_view name) const {
  uint16_t at = 0;
  while (at < environment_limit && far_byte(segment_, at) != 0) {
    uint16_t k = 0;
    while (k < name.size() && far_byte(segment_, static_cast<uint16_t>(at + k)) == static_cast<uint8_t>(name[k])) ++k;
    // Without the = check, a name that only begins a longer one would match.
    const bool match = k == name.size() && far_byte(segment_, static_cast<uint16_t>(at + k)) == '=';
    uint16_t end = at;
    while (end < environment_limit && far_byte(segment_, end) != 0) ++end;
    if (match) {
      // For AB=xy at 0, k is 2 and end is 5: the value starts at 3, length 2.
      const uint16_t value = static_cast<uint16_t>(at + k + 1);
      return {segment_, value, static_cast<uint16_t>(end - value), true};
    }
    at = static_cast<uint16_t>(end + 1);
  }
  return {};
}

bool Environment::copy(std::string_view name, char* out, uint16_t size) const {
  FarText text = find(name);
  // An equal length is refused too, as the NUL needs room: size 8 takes 7 characters.
  if (!text.found || text.length >= size) return false;
  for (uint16_t k = 0; k < text.length; ++k)
    out[k] = static_cast<char>(far_byte(text.segment, static_cast<uint16_t>(text.offset + k)));
  out[text.length] = 0;
  return true;
}

}  // namespace quire::dos
