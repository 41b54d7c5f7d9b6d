// Lays a book out as an image: jump, configuration block, code region, the chapter
// table, the subject list and the chapter text, with every offset, count and bound
// computed. Texts are given as they are stored (code page 437, lines encoded).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bind/result.h"
#include "host/book_image.h"

namespace quire {

using Bytes = std::vector<uint8_t>;

// A chapter that reads lines an earlier chapter stores, and stores none of its own:
// `count` lines of chapter `chapter` (from 0, a chapter that shares nothing itself)
// from its line `first` (from 0). Thousands of chapters can read one long text so, in
// an image and in memory alike.
struct SharedLines {
  size_t chapter;
  size_t first;
  size_t count;
};

struct BookChapter {
  Bytes subject;
  std::vector<Bytes> lines;  // none where it shares
  std::optional<SharedLines> shares = std::nullopt;
};

// An image head (jump, configuration block and code region) with every field at its
// default: the one place quire's defaults are written down.
BookImage default_image_head();

// The title, help lines and their centred positions.
void set_title(ProgramImage& head, std::span<const uint8_t> title);
void centre_texts(ProgramImage& head);

// The image's bytes, or why the book does not fit one.
using WrittenImage = Result<Bytes>;

// The head's configuration block and code region, then the text data of `chapters`.
// `share_text`: chapters that read the same lines share them (a chapter whose lines stand
// in another's points there, and texts that overlap are stored once), so that a book that
// repeats itself fits an image.
WrittenImage write_image(const ProgramImage& head, std::span<const BookChapter> chapters,
                         bool share_text = false);

// The DOS executable: a 64-byte header without relocations in front of the load module,
// whose entry is image offset 0. An image whose code region is the DOS reader's stub is
// followed by the reader's constants and code, from its next paragraph on, and starts on
// the stub's stack; its minimum allocation covers the reader's code segment. Any other
// image gets the whole of its 64 KiB segment, its stack at the top, and a screen's copy
// behind it.
Bytes dos_executable(std::span<const uint8_t> image);

}  // namespace quire
