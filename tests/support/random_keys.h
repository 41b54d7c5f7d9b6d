// The keys a user of the views and dialogs presses, weighted towards moving about, and
// finding and going to a chapter with what is typed into their boxes: the long run's
// keys, and the renderer's random screens.
#pragma once

#include <iterator>
#include <random>

#include "screen/console.h"

namespace quire::testing {

inline constexpr KeyEvent random_keys[] = {
    {0x48, 0},    {0x50, 0},    {0x49, 0},   {0x51, 0},   {0x47, 0},   {0x4F, 0},
    {0x4B, 0},    {0x4D, 0},    {0x48, '8'}, {0x50, '2'}, {0x1C, 0x0D}, {0x1C, 0x0D},
    {0x19, 'p'},  {0x2E, 'c'},  {0x21, 'f'}, {0x0D, '+'}, {0x0C, '-'}, {0x4E, '+'},
    {0x4A, '-'},  {0x13, 'r'},  {0x1E, 'a'}, {0x8D, 0},   {0x3B, 0},   {0x01, 0x1B},
};
inline constexpr KeyEvent find_keys[] = {
    {0x35, '/'}, {0x31, 'n'}, {0x31, 'N'}, {0x04, '3'}, {0x0B, '0'},
    {0x0E, 0x08}, {0x12, 'e'}, {0x39, ' '}, {0x14, 't'}, {0x1C, 0x0D},
};

// One key in 25 from the find keys, as a search reads the whole book where a move reads
// a page.
inline KeyEvent random_key(std::mt19937& rng) {
  std::uniform_int_distribution<int> find_key(0, 24);
  std::uniform_int_distribution<size_t> pick(0, std::size(random_keys) - 1);
  std::uniform_int_distribution<size_t> pick_find(0, std::size(find_keys) - 1);
  return find_key(rng) == 0 ? find_keys[pick_find(rng)] : random_keys[pick(rng)];
}

}  // namespace quire::testing
