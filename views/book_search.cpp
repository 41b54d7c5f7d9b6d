#include "views/book_search.h"

#include <algorithm>
#include <array>

#include "screen/code_page.h"
#include "screen/shown_text.h"
#include "views/chapter_view.h"
#include "views/seen_lines.h"

namespace quire {

namespace {

bool matches_at(std::span<const uint8_t> line, size_t k, const TypedText& folded, CodePage page) {
  for (size_t i = 0; i < folded.length; ++i)
    if (code_page_fold(page, line[k + i]) != folded.chars[i]) return false;
  return true;
}

// The cell where the text starts in the line: the first such cell forward, the last back.
std::optional<unsigned> find_in_line(std::span<const uint8_t> line, const TypedText& folded, CodePage page,
                                     SearchDirection direction) {
  if (folded.length > line.size()) return std::nullopt;
  const size_t last = line.size() - folded.length;
  for (size_t n = 0; n <= last; ++n) {
    size_t k = direction == SearchDirection::forward ? n : last - n;
    if (matches_at(line, k, folded, page)) return static_cast<unsigned>(k);
  }
  return std::nullopt;
}

void skip_line(Text& t) {
  while (t.at < t.bytes.size() && t.bytes[t.at] != 0) ++t.at;
  ++t.at;
}

// How often a search asks its watch whether to stop: every so many lines read (or lines
// passed over, or 64 bytes counted to pass them), so that a stop comes soon on the
// slowest screen while the watch costs next to nothing on any.
constexpr unsigned long work_between_looks = 256;

class Pace {
 public:
  explicit Pace(SearchWatch* watch) : watch_(watch) {}
  // True once the watch has asked the search to stop.
  bool work(unsigned long units) {
    done_ += units;
    if (watch_ && !stopped_ && done_ >= next_look_) {
      next_look_ = done_ + work_between_looks;
      stopped_ = watch_->stop_search();
    }
    return stopped_;
  }
  bool stopped() const { return stopped_; }

 private:
  SearchWatch* watch_;
  unsigned long done_ = 0;
  unsigned long next_look_ = work_between_looks;
  bool stopped_ = false;
};

struct Walk {
  ShownLine shown;
  SeenLines seen;
  Pace pace;
  CodePage page;  // whose capitals the search folds
};

// Lines `first` to `last` of a chapter (from 0, both included). Lines another chapter's
// walk read without a match are passed over.
std::optional<Match> search_lines(const ProgramImage& image, const TypedText& text,
                                  unsigned chapter, long first, long last,
                                  SearchDirection direction, Walk& walk) {
  const ScreenOffset text_pos = chapter_text_start(image);
  const ChapterEntry entry = image.find_chapter(chapter);
  last = std::min<long>(last, long{entry.lines} - 1);
  first = std::max(first, 0L);
  std::optional<Match> found;
  if (first > last) return found;
  Text line = chapter_text(image, entry.start);  // as the view reads it
  const size_t limit = entry.start + line.bytes.size();
  // Past the chapter's bytes every line reads as empty, and an empty line holds no text.
  for (long j = 0; j <= last && line.at < line.bytes.size();) {
    if (j < first) {
      skip_line(line);
      ++j;
      continue;
    }
    const size_t counted = walk.seen.bytes_counted();
    std::optional<SeenLines::Skip> seen = walk.seen.skip_from(entry.start + line.at, limit);
    if (walk.pace.work(1 + (walk.seen.bytes_counted() - counted) / 64)) break;
    if (seen) {
      walk.seen.end_walk();
      j += seen->lines;
      line.at = seen->to - entry.start;
      continue;
    }
    show_line(image, line, text_pos, walk.shown);
    std::optional<unsigned> cell = find_in_line(walk.shown.text(), text, walk.page, direction);
    const size_t at = line.at;
    skip_line(line);
    if (cell) {
      found = Match{chapter, static_cast<unsigned>(j), 0, *cell, text.length, walk.shown.row_cells};
      if (direction == SearchDirection::forward) break;
    } else if (line.at <= line.bytes.size()) {
      // Its NUL was read: every chapter that reaches this line reads it so.
      walk.seen.add_line(entry.start + at, entry.start + line.at);
    }
    ++j;
  }
  walk.seen.end_walk();
  return found;
}

}  // namespace

uint8_t fold_case(uint8_t c, CodePage page) { return code_page_fold(page, c); }

std::optional<Match> search_book(const ProgramImage& image, std::span<const uint8_t> text,
                                 SearchStart start, SearchDirection direction, SearchWatch* watch) {
  const unsigned count = image.word(Field::chapter_count);
  if (text.empty() || text.size() > find_text_capacity || count == 0 || start.chapter >= count)
    return std::nullopt;
  TypedText folded;
  const CodePage page = book_code_page(image);
  for (uint8_t c : text) folded.add(fold_case(c, page));
  constexpr long all = 0x10000;  // more than any chapter's lines
  const bool forward = direction == SearchDirection::forward;
  Walk walk{{}, SeenLines(image.bytes()), Pace(watch), page};
  // The start's chapter from the start on, every other chapter whole, and the start's
  // chapter again up to the start.
  for (unsigned k = 0; k <= count; ++k) {
    unsigned chapter = forward ? (start.chapter + k) % count : (start.chapter + count - k % count) % count;
    long first = 0, last = all;
    if (k == 0) {
      if (forward) first = start.line; else last = start.line;
    }
    if (k == count) {
      if (forward) last = start.line - 1; else first = start.line + 1;
    }
    std::optional<Match> found = search_lines(image, folded, chapter, first, last, direction, walk);
    if (walk.pace.stopped()) return std::nullopt;
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace quire
