// Lays a book out as an image behind its head: the chapter table, the subject list and
// the chapter text, with every offset, count and bound computed. Texts are given as they
// are stored (code page 437, lines encoded).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bind/bytes.h"
#include "bind/result.h"
#include "host/book_image.h"

namespace quire {

// A chapter that reads lines an earlier chapter stores, and stores none of its own:
// `count` lines of chapter `chapter` (from 0, a chapter that shares nothing itself)
// from its line `first` (from 0). Thousands of chapters can read one long text so, in
// an image and in memory alike.
// An image counts its chapters and lines in 16 bits: 32 are room to spare, and keep a
// source of a million chapters small.
struct SharedLines {
  uint32_t chapter;
  uint32_t first;
  uint32_t count;
};

struct BookChapter {
  Bytes subject;
  std::vector<Bytes> lines;  // none where it shares
  std::optional<SharedLines> shares = std::nullopt;
};

// The image that `bytes` hold, read and written where they are, for as long as they do
// not move.
class ImageOf : public ProgramImage {
 public:
  explicit ImageOf(Bytes& bytes) : ProgramImage(std::span<uint8_t>(bytes)) {}
};

// A source's chapter (book_source.h), whose lines are kept one after another.
struct SourceChapter;

// The image's bytes, or why the book does not fit one.
using WrittenImage = Result<Bytes>;

// The head's configuration block and code region (image_head.h), then the text data of
// `chapters`. `share_text`: chapters that read the same lines share them (a chapter whose
// lines stand in another's points there, and texts that overlap are stored once), so
// that a book that repeats itself fits an image.
WrittenImage write_image(const ProgramImage& head, std::span<const BookChapter> chapters,
                         bool share_text = false);
// The same of a source's chapters, read where the source keeps their lines: a document's
// volume is laid out without a copy of each line.
WrittenImage write_image(const ProgramImage& head, std::span<const SourceChapter> chapters,
                         bool share_text = false);

}  // namespace quire
