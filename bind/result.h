// What a step of quire-bind gives back: its value, or one line saying why there is none.
#pragma once

#include <string>

namespace quire {

template <class T>
struct Result {
  T value{};
  std::string error;  // one line; empty when `value` holds what was asked for

  bool ok() const { return error.empty(); }
};

}  // namespace quire
