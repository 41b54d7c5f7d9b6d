// The head of every image quire-bind writes: the jump, the configuration block at quire's
// defaults, and the code region with the start-up stub that says, under DOS, what reads
// the book.
#pragma once

#include <cstdint>
#include <span>

#include "host/book_image.h"

namespace quire {

// An image head (jump, configuration block and code region) with every field at its
// default: the one place quire's defaults are written down.
BookImage default_image_head();

// The title, help lines and their centred positions.
void set_title(ProgramImage& head, std::span<const uint8_t> title);
void centre_texts(ProgramImage& head);

}  // namespace quire
