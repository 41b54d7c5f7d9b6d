// The book quire carries: its user's guide, built from books/ when quire is built.
#pragma once

#include <cstdint>
#include <span>

namespace quire {

std::span<const uint8_t> builtin_book();

}  // namespace quire
