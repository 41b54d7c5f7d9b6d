#include "bind/images/book_contents.h"

#include <map>
#include <unordered_map>
#include <utility>

namespace quire {

namespace {

// The NUL-terminated string at `p`, which moves past its NUL; the image's end ends it too.
Bytes read_string(const ProgramImage& image, size_t& p) {
  Bytes out;
  while (p < image.size() && image.at(p) != 0) out.push_back(image.at(p++));
  ++p;
  return out;
}

// Reads chapters one after the other, and remembers where each line it read whole
// began, so that a later chapter that begins on one of them and reads no further than
// they reach shares them instead of reading them again.
class ChapterReader {
 public:
  ChapterReader(const ProgramImage& image, bool as_shown) : image_(image), as_shown_(as_shown) {}

  // Chapter `i`'s lines from `start`, `count` of them; `end` is set to where they stop.
  BookChapter read(Bytes subject, size_t i, size_t start, size_t count, size_t& end, bool& cut) {
    const size_t size = image_.size();
    const size_t limit = as_shown_ ? start + std::min<size_t>(image_.word(Field::scan_limit), size - start) : size;
    // The same entry as an earlier chapter's reads the same, cut short or not.
    if (auto same = entries_.find({start, count}); same != entries_.end()) {
      end = ends_[same->second];
      return {std::move(subject), {}, SharedLines{static_cast<uint32_t>(same->second), 0, static_cast<uint32_t>(lines_[same->second])}};
    }
    if (auto found = origin_.find(start); found != origin_.end() && count > 0) {
      const auto [chapter, first] = found->second;
      const std::vector<size_t>& starts = starts_[chapter];
      if (first + count < starts.size() && starts[first + count] <= limit) {
        end = starts[first + count];
        return {std::move(subject), {}, SharedLines{static_cast<uint32_t>(chapter), static_cast<uint32_t>(first), static_cast<uint32_t>(count)}};
      }
    }
    BookChapter out{std::move(subject), {}};
    std::vector<size_t>& starts = starts_[i];
    starts.push_back(start);
    bool whole = true;  // every line so far ends in its NUL before the limit
    size_t p = start;
    for (size_t l = 0; l < count; ++l) {
      if (!as_shown_ && p >= size) break;  // read to the image's end: no more lines
      Bytes line;
      while (p < limit && image_.at(p) != 0) line.push_back(image_.at(p++));
      const bool ended = p < limit;
      if (ended || !as_shown_) ++p;
      whole = whole && ended;
      if (whole) {
        origin_.emplace(starts.back(), std::pair{i, l});
        starts.push_back(p);
      }
      cut = cut || !ended;
      out.lines.push_back(std::move(line));
    }
    end = p;
    entries_.emplace(std::pair{start, count}, i);
    ends_[i] = end;
    lines_[i] = out.lines.size();
    return out;
  }

 private:
  const ProgramImage& image_;
  const bool as_shown_;
  std::unordered_map<size_t, std::pair<size_t, size_t>> origin_;  // a line's start: chapter, line
  std::unordered_map<size_t, std::vector<size_t>> starts_;         // a chapter's line starts read whole
  std::map<std::pair<size_t, size_t>, size_t> entries_;            // a start and a count: the chapter read so
  std::unordered_map<size_t, size_t> ends_, lines_;                // of each chapter read so
};

}  // namespace

BookContents read_contents(const ProgramImage& image) {
  BookContents out;
  auto bytes = image.bytes();
  out.jump.assign(bytes.begin(), bytes.begin() + std::min<size_t>(3, bytes.size()));
  size_t table = image.word(Field::chapter_table_offset);
  if (table >= config_block_end + 2u && table <= image.size())
    out.code.assign(bytes.begin() + config_block_end, bytes.begin() + static_cast<long>(table) - 2);
  size_t subject = image.word(Field::subject_list_offset);
  const unsigned count = image.word(Field::chapter_count);
  ChapterReader reader(image, false);
  for (unsigned i = 0; i < count && table + 4u * i + 4 <= image.size(); ++i) {
    Bytes name = read_string(image, subject);
    ChapterEntry entry = image.find_chapter(i);
    size_t end = 0;
    bool cut = false;
    out.chapters.push_back(reader.read(std::move(name), i, entry.start, entry.lines, end, cut));
  }
  return out;
}

ChaptersAsRead read_chapters_as_shown(const ProgramImage& image) {
  ChaptersAsRead out;
  size_t subject = image.word(Field::subject_list_offset);
  ChapterReader reader(image, true);
  const unsigned count = image.word(Field::chapter_count);
  const size_t table = image.word(Field::chapter_table_offset);
  for (unsigned i = 0; i < count && table + 4u * i + 4 <= image.size(); ++i) {
    Bytes name = read_string(image, subject);
    ChapterEntry entry = image.find_chapter(i);
    size_t end = 0;
    out.chapters.push_back(reader.read(std::move(name), i, std::min(entry.start, image.size()), entry.lines, end, out.cut_short));
    out.ends.push_back(end);
  }
  return out;
}

}  // namespace quire
