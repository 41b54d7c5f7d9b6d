/*
 * Lays the chapters' stored texts into one stretch, taking them in order and comparing each with
 * the stretch built so far. A text already inside it adds nothing; any other joins at the end it
 * overlaps more, adding only the bytes that are missing. Growth at the front shifts the starts
 * noted before, so starts may be read only after the last chapter is placed. The templates let
 * both chapter types share the same code.
 */
#include "bind/images/shared_text.h"

#include <optional>
#include <utility>

#include "bind/documents/book_source.h"

namespace quire {

namespace {

// How far the end of `a` agrees with the start of `b` (short of the whole of `b`), or,
// with `found`, where `b` stands whole inside `a`. One pass of Knuth-Morris-Pratt.
struct Overlap {
  size_t length = 0;
  std::optional<size_t> found;
};

// For each place in `b`, border holds the length of the longest shorter start of `b` that also
// ends there, so a mismatch falls back without rereading `a`. "xab" and "abc" give length 2;
// "xabcx" and "abc" give found 1. An empty `b` is found at the end of `a`.
Overlap overlap(const Bytes& a, const Bytes& b) {
  Overlap out;
  if (b.empty()) return {0, a.size()};
  std::vector<size_t> border(b.size(), 0);
  for (size_t k = 1, q = 0; k < b.size(); ++k) {
    while (q > 0 && b[k] != b[q]) q = border[q - 1];
    if (b[k] == b[q]) ++q;
    border[k] = q;
  }
  size_t q = 0;
  for (size_t k = 0; k < a.size(); ++k) {
    while (q > 0 && a[k] != b[q]) q = border[q - 1];
    if (a[k] == b[q]) ++q;
    // Returning at the first whole match also keeps q inside `b` for the next comparison.
    if (q == b.size()) return {0, k + 1 - b.size()};
  }
  out.length = q;
  return out;
}

template <typename Chapter>
void append_lines(Bytes& out, const Chapter& ch) {
  for (std::span<const uint8_t> line : ch.lines) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back(0);
  }
}

template <typename Chapter>
SharedText shared_chapters(std::span<const Chapter> chapters) {
  SharedText out;
  for (const Chapter& ch : chapters) {
    if (ch.shares) {  // placed where the chapter it shares with is
      out.starts.push_back(0);
      continue;
    }
    Bytes stored;
    stored.reserve(stored_size(ch.lines));
    append_lines(stored, ch);
    Overlap after = overlap(out.text, stored);
    if (after.found) {
      out.starts.push_back(*after.found);
      continue;
    }
    // The arguments change places to measure the overlap at the stretch's front. An empty stretch
    // counts as found, so the first text becomes the stretch.
    Overlap before = overlap(stored, out.text);
    if (before.found) {  // the whole stretch so far stands inside this text
      for (size_t& s : out.starts) s += *before.found;
      out.text = std::move(stored);
      out.starts.push_back(0);
    } else if (before.length > after.length) {
      // With the stretch "bcd" and the new text "abc", before is 2 and added 1: the stretch
      // becomes "abcd" and earlier starts move up by one.
      const size_t added = stored.size() - before.length;
      out.text.insert(out.text.begin(), stored.begin(), stored.begin() + static_cast<long>(added));
      for (size_t& s : out.starts) s += added;
      out.starts.push_back(0);
    } else {
      // A tie comes here too, since growing at the end moves no earlier start. The start is taken
      // before the text grows.
      out.starts.push_back(out.text.size() - after.length);
      out.text.insert(out.text.end(), stored.begin() + static_cast<long>(after.length), stored.end());
    }
  }
  return out;
}

}  // namespace

size_t stored_size(const std::vector<Bytes>& lines) {
  size_t size = lines.size();
  for (const Bytes& line : lines) size += line.size();
  return size;
}

size_t stored_size(const ChapterLines& lines) { return lines.text_bytes() + lines.size(); }

Bytes chapter_text(const BookChapter& ch) {
  Bytes out;
  out.reserve(stored_size(ch.lines));
  append_lines(out, ch);
  return out;
}

void append_chapter_text(Bytes& out, const BookChapter& ch) { append_lines(out, ch); }
void append_chapter_text(Bytes& out, const SourceChapter& ch) { append_lines(out, ch); }

SharedText shared_text(std::span<const BookChapter> chapters) { return shared_chapters(chapters); }
SharedText shared_text(std::span<const SourceChapter> chapters) { return shared_chapters(chapters); }

}  // namespace quire
